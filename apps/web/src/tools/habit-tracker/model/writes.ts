// The rules behind the habit writes: plain functions over plain records.
import type { Frequency } from "./periods";
import type { HabitRecord, ScheduleRecord } from "./records";

export interface CreateHabitInput {
  name: string;
  icon: string | null;
  startDate: string;
  frequency: Frequency;
  target: number;
  waiting?: boolean;
  settled?: boolean;
}

/** 1 + the largest whole sort_order, 0 for an empty list. */
export function nextSortOrder(habits: readonly HabitRecord[]): number {
  const orders = habits.map((h) => h.sort_order).filter((order) => Number.isInteger(order));
  return orders.length === 0 ? 0 : Math.max(...orders) + 1;
}

export interface UpdateHabitInput {
  name: string;
  icon: string | null;
  startDate: string;
  frequency: Frequency;
  target: number;
  effectiveFrom: string;
  /** A schedule planned for a later date that this edit replaces. */
  replaces?: string;
}

/**
 * Which schedule an edit writes, if any, and the habit's schedule list after
 * it. The new rule takes the id of the one it replaces, or of the rule of the
 * same date, so a date never holds two rules.
 */
export function planScheduleChange(
  habit: HabitRecord,
  input: UpdateHabitInput,
  newId: () => string,
  now: string,
): { schedule: ScheduleRecord | null; schedules: ScheduleRecord[] } {
  const live = habit.schedules
    .filter((s) => s.deleted_at == null)
    .sort((a, b) =>
      a.effective_from < b.effective_from ? -1 : a.effective_from > b.effective_from ? 1 : 0,
    );
  const replaced = input.replaces ? live.find((s) => s.id === input.replaces) : undefined;
  const others = live.filter((s) => s !== replaced);
  const target = input.frequency === "daily" ? 1 : input.target;
  const inEffect =
    [...others].reverse().find((s) => s.effective_from <= input.effectiveFrom) ?? others[0];
  const changed = replaced
    ? replaced.effective_from !== input.effectiveFrom ||
      replaced.frequency !== input.frequency ||
      replaced.target !== target
    : !inEffect || inEffect.frequency !== input.frequency || inEffect.target !== target;
  if (!changed) return { schedule: null, schedules: habit.schedules };
  const sameDate = others.find((s) => s.effective_from === input.effectiveFrom);
  const base = replaced ?? sameDate;
  const schedule: ScheduleRecord = {
    id: base?.id ?? newId(),
    habit_id: habit.id,
    frequency: input.frequency,
    target,
    effective_from: input.effectiveFrom,
    created_at: base?.created_at ?? now,
    updated_at: now,
    deleted_at: null,
  };
  const schedules = [
    ...habit.schedules.filter(
      (s) => s.id !== schedule.id && s.effective_from !== schedule.effective_from,
    ),
    schedule,
  ].sort((a, b) =>
    a.effective_from < b.effective_from ? -1 : a.effective_from > b.effective_from ? 1 : 0,
  );
  return { schedule, schedules };
}
