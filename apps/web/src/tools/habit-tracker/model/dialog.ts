import { laterDate } from "../../../core/time/localDate";
import type { Frequency } from "./periods";
import { roundHalfAway } from "./progress";
import type { HabitRecord, ScheduleRecord } from "./records";

// The rules of the add and edit dialog.

export const nameMaxLength = 120;
export const targetMax = 99;

function liveSchedules(habit: HabitRecord): ScheduleRecord[] {
  return habit.schedules
    .filter((schedule) => schedule.deleted_at == null)
    .sort((a, b) =>
      a.effective_from < b.effective_from ? -1 : a.effective_from > b.effective_from ? 1 : 0,
    );
}

/** The first schedule dated after today: a change already planned. */
export function plannedSchedule(habit: HabitRecord, today: string): ScheduleRecord | null {
  return liveSchedules(habit).find((schedule) => schedule.effective_from > today) ?? null;
}

function inForce(schedules: readonly ScheduleRecord[], date: string): ScheduleRecord | null {
  let found: ScheduleRecord | null = null;
  for (const schedule of schedules) if (schedule.effective_from <= date) found = schedule;
  return found ?? schedules[0] ?? null;
}

export interface DialogValues {
  name: string;
  icon: string | null;
  frequency: Frequency;
  target: number;
  startDate: string;
  effectiveFrom: string;
  /** The planned schedule an edit replaces. */
  replaces: string | null;
}

export function openingValues(habit: HabitRecord | null, today: string): DialogValues {
  if (habit === null) {
    return {
      name: "",
      icon: null,
      frequency: "daily",
      target: 1,
      startDate: today,
      effectiveFrom: today,
      replaces: null,
    };
  }
  const planned = plannedSchedule(habit, today);
  const shown = planned ?? inForce(liveSchedules(habit), today);
  return {
    name: habit.name,
    icon: habit.icon,
    frequency: shown?.frequency ?? "daily",
    target: shown?.target ?? 1,
    startDate: habit.start_date,
    effectiveFrom: planned?.effective_from ?? laterDate(today, habit.start_date),
    replaces: planned?.id ?? null,
  };
}

/** Whole numbers 1 to 99: others are rounded and clamped, a non-number gives 1. */
export function readTarget(text: string): number {
  const value = Number(text.trim().replace(",", "."));
  if (text.trim() === "" || !Number.isFinite(value)) return 1;
  return Math.min(targetMax, Math.max(1, roundHalfAway(value)));
}

export function normalName(name: string): string {
  return name.trim().toLowerCase();
}

/** Another tracked or waiting habit with the same name, if any. */
export function duplicateOf<T extends { id: string; name: string }>(
  name: string,
  habits: readonly T[],
  exceptId: string | null,
): T | null {
  const wanted = normalName(name);
  if (wanted === "") return null;
  return habits.find((habit) => habit.id !== exceptId && normalName(habit.name) === wanted) ?? null;
}

export type MainButton = "save" | "keep" | "addNow" | "add";

export interface DialogButtons {
  main: MainButton;
  /** The second save button that keeps a new habit waiting. */
  keepForLater: boolean;
  limitNote: boolean;
  crowdedNote: boolean;
}

export function dialogButtons(options: {
  editing: boolean;
  full: boolean;
  crowded: boolean;
  alreadyPart: boolean;
}): DialogButtons {
  const { editing, full, crowded, alreadyPart } = options;
  if (editing) return { main: "save", keepForLater: false, limitNote: false, crowdedNote: false };
  const isFull = full && !alreadyPart;
  const isCrowded = crowded && !alreadyPart;
  return {
    main: isFull ? "keep" : isCrowded ? "addNow" : "add",
    keepForLater: !isFull && !alreadyPart,
    limitNote: isFull,
    crowdedNote: isCrowded && !isFull,
  };
}

export type ScheduleNotice =
  | { kind: "frequency"; from: Frequency; to: Frequency; date: string; scheduled: boolean }
  | { kind: "target"; target: number; frequency: Frequency; date: string; scheduled: boolean };

/**
 * What an edit's schedule change means for the person, or null when nothing
 * changes. `effectiveFrom` is the date sent.
 */
export function scheduleNotice(
  habit: HabitRecord,
  input: { frequency: Frequency; target: number; effectiveFrom: string },
  today: string,
): ScheduleNotice | null {
  const target = input.frequency === "daily" ? 1 : input.target;
  const live = liveSchedules(habit);
  const planned = plannedSchedule(habit, today);
  let compared: ScheduleRecord | null;
  if (planned === null) {
    compared = inForce(live, input.effectiveFrom);
  } else if (planned.frequency !== input.frequency || planned.target !== target) {
    compared = planned;
  } else if (planned.effective_from === input.effectiveFrom) {
    return null;
  } else {
    compared = inForce(
      live.filter((schedule) => schedule.id !== planned.id),
      input.effectiveFrom,
    );
  }
  if (compared === null) return null;
  const scheduled = input.effectiveFrom > today;
  if (compared.frequency !== input.frequency) {
    return {
      kind: "frequency",
      from: compared.frequency,
      to: input.frequency,
      date: input.effectiveFrom,
      scheduled,
    };
  }
  if (compared.target !== target) {
    return {
      kind: "target",
      target,
      frequency: input.frequency,
      date: input.effectiveFrom,
      scheduled,
    };
  }
  return null;
}
