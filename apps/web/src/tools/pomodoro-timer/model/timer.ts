// The focus timer as data: the stored record, the operations over it and the
// rule that stops it at the end of a focus interval. Every figure is worked
// out from the wall clock (`now`, milliseconds); nothing here reads a clock.

export interface Plan {
  intervals: number;
  focus_seconds: number;
  break_seconds: number;
}

/** A plan as the person chooses it (and as the last one is remembered). */
export interface PlanMinutes {
  intervals: number;
  focus_minutes: number;
  break_minutes: number;
}

export interface TimerRecord {
  id: string;
  goal: string;
  plan: Plan | null;
  started_at: number;
  elapsed: number;
  running_since: number | null;
  paused_at: number | null;
}

export const goalLimit = 500;
/** The longest run the study log keeps: twelve hours. */
export const longestRunSeconds = 43_200;
/** A run shorter than this is not logged. */
export const shortestLoggedSeconds = 60;

type Json = Record<string, unknown>;

const isRecord = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
const isNumberOrNull = (value: unknown): value is number | null =>
  value === null || isNumber(value);
const isWholeAboveZero = (value: unknown): value is number =>
  isNumber(value) && Number.isInteger(value) && value > 0;

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function readPlan(value: unknown): Plan | null | undefined {
  if (value === null) return null;
  if (
    isRecord(value) &&
    isWholeAboveZero(value.intervals) &&
    isWholeAboveZero(value.focus_seconds) &&
    isWholeAboveZero(value.break_seconds)
  ) {
    return {
      intervals: value.intervals,
      focus_seconds: value.focus_seconds,
      break_seconds: value.break_seconds,
    };
  }
  return undefined;
}

/** The stored timer, or null for anything that is not a whole, sound record. */
export function readTimerRecord(text: string | null): TimerRecord | null {
  const value = parse(text);
  if (!isRecord(value)) return null;
  const plan = readPlan(value.plan);
  if (
    plan === undefined ||
    typeof value.id !== "string" ||
    !isNumber(value.started_at) ||
    !isNumber(value.elapsed) ||
    !isNumberOrNull(value.running_since) ||
    !isNumberOrNull(value.paused_at)
  ) {
    return null;
  }
  return {
    id: value.id,
    goal: typeof value.goal === "string" ? value.goal : "",
    plan,
    started_at: value.started_at,
    elapsed: value.elapsed,
    running_since: value.running_since,
    paused_at: value.paused_at,
  };
}

/** The remembered plan, only when all three fields are numbers. */
export function readLastPlan(text: string | null): PlanMinutes | null {
  const value = parse(text);
  if (
    !isRecord(value) ||
    !isNumber(value.intervals) ||
    !isNumber(value.focus_minutes) ||
    !isNumber(value.break_minutes)
  ) {
    return null;
  }
  return {
    intervals: value.intervals,
    focus_minutes: value.focus_minutes,
    break_minutes: value.break_minutes,
  };
}

export function planInSeconds(plan: PlanMinutes): Plan {
  return {
    intervals: plan.intervals,
    focus_seconds: plan.focus_minutes * 60,
    break_seconds: plan.break_minutes * 60,
  };
}

/**
 * Stops a running planned timer at the end of its current focus interval once
 * that moment has passed, dated to that exact moment rather than to when it
 * was noticed. This is how the timer stops while no window shows it.
 */
export function applyIntervalEnd(record: TimerRecord, now: number): TimerRecord {
  const { plan, running_since: since } = record;
  if (since === null || plan === null) return record;
  const f = plan.focus_seconds;
  const end = Math.min((Math.floor(record.elapsed / f) + 1) * f, plan.intervals * f);
  const endsAt = since + (end - record.elapsed) * 1000;
  if (now < endsAt) return record;
  return { ...record, elapsed: end, running_since: null, paused_at: endsAt };
}

/** Focus seconds at `now`, after the interval-end rule. */
export function focusSeconds(record: TimerRecord, now: number): number {
  const r = applyIntervalEnd(record, now);
  if (r.running_since === null) return r.elapsed;
  return r.elapsed + Math.max(0, Math.floor((now - r.running_since) / 1000));
}

export function startTimer(
  plan: PlanMinutes | null,
  goal: string,
  now: number,
  id: string,
): TimerRecord {
  return {
    id,
    goal: goal.trim().slice(0, goalLimit),
    plan: plan ? planInSeconds(plan) : null,
    started_at: now,
    elapsed: 0,
    running_since: now,
    paused_at: null,
  };
}

export function pauseTimer(record: TimerRecord, now: number): TimerRecord {
  const r = applyIntervalEnd(record, now);
  if (r.running_since === null) return r;
  return { ...r, elapsed: focusSeconds(r, now), running_since: null, paused_at: now };
}

export function resumeTimer(record: TimerRecord, now: number): TimerRecord {
  const r = applyIntervalEnd(record, now);
  if (r.running_since !== null) return r;
  if (r.plan && r.elapsed >= r.plan.intervals * r.plan.focus_seconds) return r;
  return { ...r, running_since: now, paused_at: null };
}

const uuidForm = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** The study-log entry id of a run: the timer's own id when it has the UUID form. */
export function entryIdOf(record: TimerRecord, newId: () => string): string {
  return uuidForm.test(record.id) ? record.id : newId();
}

/** Seconds a run is logged with: none under a minute, at most twelve hours. */
export function loggedSeconds(seconds: number): number | null {
  if (seconds < shortestLoggedSeconds) return null;
  return Math.min(seconds, longestRunSeconds);
}
