// How a session and the wall clock turn into a phase: an interval with its
// number, a pause inside it, a break after it, or the end. Shared by the
// local timer and by sessions the service keeps.
import { applyIntervalEnd, type Plan, type TimerRecord } from "./timer";

export interface SessionSnapshot {
  id: string;
  goal: string;
  state: "running" | "paused";
  started_at: string | null;
  paused_at: string | null;
  /** Focus seconds counted up to `server_time`. */
  elapsed_seconds: number;
  plan: Plan | null;
  server_time: string;
  /** When the snapshot was taken (ms); for a running local timer, its running start. */
  received_at: number;
}

export type Phase =
  | { phase: "open"; seconds: number }
  | {
      phase: "focus" | "paused";
      index: number;
      count: number;
      into: number;
      remaining: number;
      progress: number;
      seconds: number;
    }
  | {
      phase: "break";
      next: number;
      count: number;
      remaining: number;
      progress: number;
      over: boolean;
      seconds: number;
    }
  | { phase: "done"; count: number; seconds: number };

const iso = (ms: number) => new Date(ms).toISOString();

/** The local timer as a snapshot, after the interval-end rule. */
export function snapshotOf(record: TimerRecord, now: number): SessionSnapshot {
  const r = applyIntervalEnd(record, now);
  const running = r.running_since !== null;
  return {
    id: r.id,
    goal: r.goal,
    state: running ? "running" : "paused",
    started_at: iso(r.started_at),
    paused_at: r.paused_at === null ? null : iso(r.paused_at),
    elapsed_seconds: r.elapsed,
    plan: r.plan,
    server_time: iso(now),
    received_at: r.running_since ?? now,
  };
}

function boundary(plan: Plan, k: number, t: number): Phase {
  const n = plan.intervals;
  if (k >= n * plan.focus_seconds) return { phase: "done", count: n, seconds: k };
  const remaining = Math.max(0, plan.break_seconds - t);
  return {
    phase: "break",
    next: k / plan.focus_seconds + 1,
    count: n,
    remaining,
    progress: Math.min(1, t / plan.break_seconds),
    over: remaining === 0,
    seconds: k,
  };
}

export function phaseOf(s: SessionSnapshot, now: number): Phase {
  const since = Math.max(0, now - s.received_at) / 1000;
  const e = s.state === "running" ? s.elapsed_seconds + Math.floor(since) : s.elapsed_seconds;
  const plan = s.plan;
  if (!plan) return { phase: "open", seconds: e };
  const f = plan.focus_seconds;
  const n = plan.intervals;
  if (s.state === "running") {
    const k = Math.min((Math.floor(s.elapsed_seconds / f) + 1) * f, n * f);
    if (e >= k) return boundary(plan, k, e - k);
    const into = e - (k - f);
    return {
      phase: "focus",
      index: k / f,
      count: n,
      into,
      remaining: f - into,
      progress: into / f,
      seconds: e,
    };
  }
  if (e > 0 && e % f === 0) {
    const paused =
      s.paused_at === null
        ? 0
        : Math.max(
            0,
            Math.floor((Date.parse(s.server_time) - Date.parse(s.paused_at)) / 1000 + since),
          );
    return boundary(plan, e, paused);
  }
  const index = Math.min(Math.floor(e / f) + 1, n);
  const into = e - (index - 1) * f;
  return {
    phase: "paused",
    index,
    count: n,
    into,
    remaining: f - into,
    progress: into / f,
    seconds: e,
  };
}

export function phaseKey(p: Phase): string {
  switch (p.phase) {
    case "focus":
    case "paused":
      return `${p.phase}-${p.index}`;
    case "break":
      return `break-${p.next}${p.over ? "-over" : ""}`;
    default:
      return p.phase;
  }
}

export type Reaction = "pause" | "resume" | "complete";

/**
 * What a window showing the timer does when the phase key it saw changes:
 * into a break from an interval it chimes and pauses, at the break's end it
 * chimes and starts the next interval, after the last interval it ends the
 * session. Nothing on a first reading (no previous key).
 */
export function reactionTo(previous: string | null, key: string | null): Reaction | null {
  if (previous === null || key === null || previous === key) return null;
  const fromFocus = previous.startsWith("focus-");
  if (key === "done") return fromFocus ? "complete" : null;
  if (key.startsWith("break-")) {
    if (key.endsWith("-over")) return previous === key.slice(0, -"-over".length) ? "resume" : null;
    return fromFocus ? "pause" : null;
  }
  return null;
}

/**
 * The reaction of a window whose timer disappeared while it showed an
 * interval: another window got to the last interval's end first and ended the
 * session. By the wall clock the run is complete here too, so this window
 * praises it as well; a record removed before its end (the End button) asks
 * for nothing.
 */
export function reactionToRemoval(
  previous: string | null,
  removed: TimerRecord | null,
  now: number,
): Reaction | null {
  if (removed === null || previous === null || !previous.startsWith("focus-")) return null;
  return phaseKey(phaseOf(snapshotOf(removed, now), now)) === "done" ? "complete" : null;
}

export type RingState = "idle" | "running" | "paused" | "break";

export type PhaseText =
  | { key: "ready" | "focusedWork" | "studying" | "onPause" | "break" | "breakOver" }
  | { key: "continueWhenReady" | "allDone" | "endSession" }
  | { key: "interval" | "nextInterval"; index: number; count: number };

export interface PhaseDisplay {
  share: number;
  state: RingState;
  label: PhaseText;
  clock: number;
  caption: PhaseText | null;
}

export function displayOf(p: Phase | null): PhaseDisplay {
  if (!p) return { share: 0, state: "idle", label: { key: "ready" }, clock: 0, caption: null };
  switch (p.phase) {
    case "open":
      return {
        share: (p.seconds % 3600) / 3600,
        state: "running",
        label: { key: "focusedWork" },
        clock: p.seconds,
        caption: { key: "studying" },
      };
    case "focus":
    case "paused":
      return {
        share: p.progress,
        state: p.phase === "focus" ? "running" : "paused",
        label: { key: "interval", index: p.index, count: p.count },
        clock: p.remaining,
        caption: { key: p.phase === "focus" ? "studying" : "onPause" },
      };
    case "break":
      return {
        share: p.progress,
        state: "break",
        label: { key: p.over ? "breakOver" : "break" },
        clock: p.remaining,
        caption: p.over
          ? { key: "continueWhenReady" }
          : { key: "nextInterval", index: p.next, count: p.count },
      };
    case "done":
      return {
        share: 1,
        state: "paused",
        label: { key: "allDone" },
        clock: p.seconds,
        caption: { key: "endSession" },
      };
  }
}

/** Fill of each interval's dot in percent, and how many are done. */
export function intervalDots(p: Phase): { fills: number[]; done: number } | null {
  if (p.phase === "open") return null;
  const fills = Array.from({ length: p.count }, (_, i) => {
    const number = i + 1;
    switch (p.phase) {
      case "focus":
      case "paused":
        if (number < p.index) return 100;
        return number === p.index ? Math.round(p.progress * 100) : 0;
      case "break":
        return number <= p.next - 1 ? 100 : 0;
      case "done":
        return 100;
    }
  });
  return { fills, done: fills.filter((fill) => fill === 100).length };
}

/** Whole minutes as a duration in sentences: under a minute 0m. */
export function durationParts(seconds: number): { hours: number; minutes: number } {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  return { hours: Math.floor(minutes / 60), minutes: minutes % 60 };
}
