// A floating window is made hidden; its page shows it once the first data is
// drawn, so the person never sees an empty frameless box.
import type { QueryClient } from "@tanstack/react-query";
import { desktop, type DesktopClient } from "../shell";

export const revealDeadlineMs = 2500;
const framesFirst = 2;

export interface RevealClock {
  now(): number;
  nextFrame(run: () => void): void;
}

// A hidden window draws no frames, so a timer stands in for the frame that
// does not come; whichever is first counts.
const browserClock: RevealClock = {
  now: () => performance.now(),
  nextFrame: (run) => {
    let ran = false;
    const once = () => {
      if (ran) return;
      ran = true;
      run();
    };
    requestAnimationFrame(once);
    setTimeout(once, 50);
  },
};

let started = false;

/**
 * A window made ahead of need (the capture window, so the shortcut answers at
 * once) waits hidden: its page loads and draws, but only the opener shows it.
 */
export const standbyKey = (label: string) => `qm.desktop.standby.${label}`;

function takeStandby(label: string): boolean {
  try {
    const waiting = localStorage.getItem(standbyKey(label)) !== null;
    if (waiting) localStorage.removeItem(standbyKey(label));
    return waiting;
  } catch {
    return false;
  }
}

/** Runs at most once per page, and only inside the shell. */
export function revealWindow(
  queryClient: Pick<QueryClient, "isFetching">,
  focus = true,
  client: DesktopClient | null = desktop,
  clock: RevealClock = browserClock,
): Promise<void> {
  if (!client || started) return Promise.resolve();
  started = true;
  if (takeStandby(client.label())) return Promise.resolve();
  const start = clock.now();
  let frames = 0;
  return new Promise((done) => {
    const tick = () => {
      frames += 1;
      const settled = frames > framesFirst && queryClient.isFetching() === 0;
      if (!settled && clock.now() - start <= revealDeadlineMs) {
        clock.nextFrame(tick);
        return;
      }
      void (async () => {
        const windows = client.windows;
        if (focus) await windows.unmaximize().catch(() => undefined);
        await windows.show().catch(() => undefined);
        if (focus) await windows.focus().catch(() => undefined);
        done();
      })();
    };
    clock.nextFrame(tick);
  });
}

/** Lets a test run the reveal again. */
export function resetRevealForTest(): void {
  started = false;
}
