import { dateInZone, msUntilNextMidnight } from "./zones";

// Today's date in the account's time zone. It changes at local midnight, and
// also when the page wakes up after the timer could not fire (a hidden tab, a
// sleeping laptop), which is why visibility, focus and online all re-check.

const midnightMargin = 50;
const longestWait = 3_600_000;

export interface TodayStore {
  getToday(): string;
  getTimeZone(): string;
  setTimeZone(zone: string): void;
  subscribe(listener: () => void): () => void;
}

export interface TodayStoreEnvironment {
  now(): number;
  /** Adds the wake-up listeners and returns their removal. */
  listenForWakeUps(onWake: () => void): () => void;
}

function browserWakeUps(onWake: () => void): () => void {
  if (typeof window === "undefined") return () => undefined;
  const onVisibility = () => {
    if (document.visibilityState === "visible") onWake();
  };
  document.addEventListener("visibilitychange", onVisibility);
  window.addEventListener("focus", onWake);
  window.addEventListener("online", onWake);
  return () => {
    document.removeEventListener("visibilitychange", onVisibility);
    window.removeEventListener("focus", onWake);
    window.removeEventListener("online", onWake);
  };
}

const browserEnvironment: TodayStoreEnvironment = {
  now: () => Date.now(),
  listenForWakeUps: browserWakeUps,
};

export function createTodayStore(
  initialZone: string,
  environment: TodayStoreEnvironment = browserEnvironment,
): TodayStore {
  let zone = initialZone;
  let today = dateInZone(environment.now(), zone);
  const listeners = new Set<() => void>();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopListening: (() => void) | undefined;

  function clearTimer() {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  }

  function scheduleTimer() {
    clearTimer();
    const wait = Math.min(
      msUntilNextMidnight(environment.now(), zone) + midnightMargin,
      longestWait,
    );
    timer = setTimeout(check, wait);
  }

  function check() {
    const current = dateInZone(environment.now(), zone);
    if (current !== today) {
      today = current;
      for (const listener of [...listeners]) listener();
    }
    if (listeners.size > 0) scheduleTimer();
  }

  return {
    getToday: () => today,
    getTimeZone: () => zone,
    setTimeZone(next) {
      if (next === zone) return;
      zone = next;
      check();
    },
    subscribe(listener) {
      listeners.add(listener);
      if (listeners.size === 1) {
        stopListening = environment.listenForWakeUps(check);
        check();
      }
      return () => {
        if (!listeners.delete(listener) || listeners.size > 0) return;
        stopListening?.();
        stopListening = undefined;
        clearTimer();
      };
    },
  };
}
