// The running timer in local storage, shared by every window. Each operation
// reads the stored record, changes it and writes it back whole at once;
// other windows follow through the storage event. When storage fails, the
// timer lives in this window's memory.
import { newId } from "../../core/outbox/newId";
import {
  pauseTimer,
  readLastPlan,
  readTimerRecord,
  resumeTimer,
  startTimer,
  focusSeconds,
  type PlanMinutes,
  type TimerRecord,
} from "./model/timer";

export const timerKey = "qm.pomodoro.timer";
export const lastPlanKey = "qm.pomodoro.lastPlan";
const changedEvent = "qm:pomodoro-timer";

const memory = new Map<string, string | null>();

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return memory.get(key) ?? null;
  }
}

function store(key: string, value: string | null) {
  memory.set(key, value);
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Kept in memory only.
  }
  window.dispatchEvent(new Event(changedEvent));
}

export const loadTimer = (): TimerRecord | null => readTimerRecord(read(timerKey));
export const loadLastPlan = (): PlanMinutes | null => readLastPlan(read(lastPlanKey));

function saveTimer(record: TimerRecord | null) {
  store(timerKey, record ? JSON.stringify(record) : null);
}

/** Calls `onChange` when the timer or the last plan changes here or in another window. */
export function onTimerChange(onChange: () => void): () => void {
  const storage = (event: StorageEvent) => {
    if (event.key === null || event.key === timerKey || event.key === lastPlanKey) onChange();
  };
  window.addEventListener(changedEvent, onChange);
  window.addEventListener("storage", storage);
  return () => {
    window.removeEventListener(changedEvent, onChange);
    window.removeEventListener("storage", storage);
  };
}

export function start(plan: PlanMinutes | null, goal: string, now = Date.now()) {
  if (plan) store(lastPlanKey, JSON.stringify(plan));
  saveTimer(startTimer(plan, goal, now, newId()));
}

export function pause(now = Date.now()) {
  const record = loadTimer();
  if (record) saveTimer(pauseTimer(record, now));
}

export function resume(now = Date.now()) {
  const record = loadTimer();
  if (record) saveTimer(resumeTimer(record, now));
}

/** Removes the timer; the record and its focus seconds, or null when there was none. */
export function end(now = Date.now()): { record: TimerRecord; seconds: number } | null {
  const record = loadTimer();
  saveTimer(null);
  if (!record) return null;
  return { record, seconds: focusSeconds(record, now) };
}
