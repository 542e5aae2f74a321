import {
  addDays,
  datesInRange,
  earlierDate,
  isValidLocalDate,
  lastDayOfMonth,
  monthKeyOf,
  parseLocalDate,
  composeLocalDate,
  daysInMonthOf,
  rangeLength,
} from "../../../core/time/localDate";

// The period arithmetic every habit figure rests on. It works on the domain
// projection of a habit (see projection.ts) and never touches React or I/O.

export type Frequency = "daily" | "weekly" | "monthly";
export type PeriodType = "day" | "month_week" | "month";

export const frequencies: readonly Frequency[] = ["daily", "weekly", "monthly"];
export const periodTypes: readonly PeriodType[] = ["day", "month_week", "month"];

export interface DomainSchedule {
  frequency: Frequency;
  target: number;
  effectiveFrom: string;
}

export interface DomainArchivePeriod {
  archivedFrom: string;
  restoredFrom: string | null;
}

export interface DomainEntry {
  periodType: PeriodType;
  periodStart: string;
  /** As stored; anything that is not a finite number above 0 counts as 0. */
  value: unknown;
}

export interface HabitDomain {
  id: string;
  name: string;
  startDate: string;
  /** Live schedules, sorted by `effectiveFrom` ascending. */
  schedules: readonly DomainSchedule[];
  archivePeriods: readonly DomainArchivePeriod[];
  entries: readonly DomainEntry[];
  /** Entry values by period type and start, built once per projection. */
  entryIndex: ReadonlyMap<string, unknown>;
}

export function entryKey(periodType: PeriodType, periodStart: string): string {
  return `${periodType}|${periodStart}`;
}

export function isFrequency(value: unknown): value is Frequency {
  return value === "daily" || value === "weekly" || value === "monthly";
}

export function isPeriodType(value: unknown): value is PeriodType {
  return value === "day" || value === "month_week" || value === "month";
}

export function frequencyOfPeriodType(type: PeriodType): Frequency {
  return type === "day" ? "daily" : type === "month_week" ? "weekly" : "monthly";
}

export function periodTypeOfFrequency(frequency: Frequency): PeriodType {
  return frequency === "daily" ? "day" : frequency === "weekly" ? "month_week" : "month";
}

export interface MonthWeek {
  index: number;
  start: string;
  end: string;
  length: number;
}

/** Weeks never cross a month boundary: they start on days 1, 8, 15, 22 and 29. */
export function weeksOfMonth(monthKey: string): MonthWeek[] {
  const last = lastDayOfMonth(monthKey);
  const { year, month } = parseLocalDate(`${monthKey}-01`);
  const days = daysInMonthOf(year, month);
  const weeks: MonthWeek[] = [];
  for (let day = 1, index = 0; day <= days; day += 7, index += 1) {
    const start = composeLocalDate(year, month, day);
    const end = earlierDate(addDays(start, 6), last);
    weeks.push({ index, start, end, length: rangeLength(start, end) });
  }
  return weeks;
}

export function periodStart(type: PeriodType, date: string): string {
  const { year, month, day } = parseLocalDate(date);
  if (type === "day") return date;
  if (type === "month") return composeLocalDate(year, month, 1);
  return composeLocalDate(year, month, Math.floor((day - 1) / 7) * 7 + 1);
}

export function isValidPeriodStart(type: PeriodType, date: string): boolean {
  return isValidLocalDate(date) && periodStart(type, date) === date;
}

export interface PeriodRange {
  start: string;
  end: string;
}

export function periodRange(type: PeriodType, start: string): PeriodRange {
  if (type === "day") return { start, end: start };
  const monthEnd = lastDayOfMonth(monthKeyOf(start));
  if (type === "month") return { start, end: monthEnd };
  return { start, end: earlierDate(addDays(start, 6), monthEnd) };
}

/**
 * The last schedule effective on or before `date`; before the first one takes
 * effect the first one governs, so a habit is tracked from its start date.
 */
export function scheduleInEffect(
  schedules: readonly DomainSchedule[],
  date: string,
): DomainSchedule | null {
  let found: DomainSchedule | null = null;
  for (const schedule of schedules) {
    if (schedule.effectiveFrom <= date) found = schedule;
    else break;
  }
  return found ?? schedules[0] ?? null;
}

/** The schedule that governs `date`; none before the habit's start date. */
export function scheduleOn(habit: HabitDomain, date: string): DomainSchedule | null {
  if (date < habit.startDate) return null;
  return scheduleInEffect(habit.schedules, date);
}

export function isArchivePeriodInForce(period: DomainArchivePeriod, date: string): boolean {
  return (
    period.archivedFrom <= date && (period.restoredFrom === null || date < period.restoredFrom)
  );
}

export function isArchivedOn(habit: HabitDomain, date: string): boolean {
  return habit.archivePeriods.some((period) => isArchivePeriodInForce(period, date));
}

export function isArchivedNow(habit: HabitDomain): boolean {
  return habit.archivePeriods.some((period) => period.restoredFrom === null);
}

export function isActiveDay(habit: HabitDomain, date: string): boolean {
  return date >= habit.startDate && !isArchivedOn(habit, date) && scheduleOn(habit, date) !== null;
}

export function isActiveDayUpTo(habit: HabitDomain, date: string, today: string): boolean {
  return date <= today && isActiveDay(habit, date);
}

/** Whole completions stored for a period; malformed or negative values count as 0. */
export function entryValue(habit: HabitDomain, type: PeriodType, start: string): number {
  return wholeValue(habit.entryIndex.get(entryKey(type, start)));
}

export function wholeValue(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
}

export interface ResolvedPeriod {
  type: PeriodType;
  start: string;
  end: string;
  length: number;
  owner: DomainSchedule;
  ownedDays: string[];
}

/**
 * The period as the habit sees it: the days of its range the habit tracks with
 * this period's frequency. A period with no such day does not exist for the
 * habit; otherwise the schedule of its last owned day owns it (and sets its target).
 */
export function resolvePeriod(
  habit: HabitDomain,
  type: PeriodType,
  start: string,
  lastDay?: string | null,
): ResolvedPeriod | null {
  const range = periodRange(type, start);
  const frequency = frequencyOfPeriodType(type);
  const ownedDays = datesInRange(range.start, range.end).filter(
    (day) =>
      (lastDay == null || day <= lastDay) &&
      isActiveDay(habit, day) &&
      scheduleOn(habit, day)?.frequency === frequency,
  );
  const lastOwned = ownedDays[ownedDays.length - 1];
  if (lastOwned === undefined) return null;
  const owner = scheduleOn(habit, lastOwned);
  if (owner === null) return null;
  return {
    type,
    start: range.start,
    end: range.end,
    length: rangeLength(range.start, range.end),
    owner,
    ownedDays,
  };
}

export function periodTarget(period: ResolvedPeriod): number {
  if (period.type === "day") return 1;
  return Math.max(1, Math.floor(period.owner.target));
}

export type PeriodState = "done" | "upcoming" | "missed" | "open";

export interface PeriodStatus {
  type: PeriodType;
  start: string;
  end: string;
  frequency: Frequency;
  target: number;
  value: number;
  completed: number;
  state: PeriodState;
}

export function statusOfPeriod(
  habit: HabitDomain,
  period: ResolvedPeriod,
  today: string,
): PeriodStatus {
  const target = periodTarget(period);
  const value = entryValue(habit, period.type, period.start);
  const completed = Math.min(value, target);
  const state: PeriodState =
    completed >= target
      ? "done"
      : period.start > today
        ? "upcoming"
        : period.end < today
          ? "missed"
          : "open";
  return {
    type: period.type,
    start: period.start,
    end: period.end,
    frequency: period.owner.frequency,
    target,
    value,
    completed,
    state,
  };
}

export function periodStatus(
  habit: HabitDomain,
  type: PeriodType,
  start: string,
  today: string,
): PeriodStatus | null {
  if (!isValidPeriodStart(type, start)) return null;
  const period = resolvePeriod(habit, type, start);
  return period === null ? null : statusOfPeriod(habit, period, today);
}

export type TickCode =
  "entry_period_invalid" | "entry_period_not_active" | "entry_value_out_of_range";

export type TickCheck = { ok: true; max: number } | { ok: false; code: TickCode };

/**
 * Whether a tick may be sent. Whether a single day is active is left to the
 * service, which knows the habit as stored.
 */
export function validateTick(
  habit: HabitDomain,
  type: PeriodType,
  start: string,
  value: number,
  today: string,
): TickCheck {
  void today;
  if (!isValidPeriodStart(type, start)) return { ok: false, code: "entry_period_invalid" };
  let max = 1;
  if (type !== "day") {
    const period = resolvePeriod(habit, type, start);
    if (period === null) return { ok: false, code: "entry_period_not_active" };
    max = periodTarget(period);
  }
  if (!Number.isInteger(value) || value < 0 || value > max) {
    return { ok: false, code: "entry_value_out_of_range" };
  }
  return { ok: true, max };
}

/**
 * Ends the open archive periods on `restoredFrom`. A period that would end on
 * the day it began never was in force, so it goes instead of lingering as an
 * empty span. Yields the periods to keep and which of them were removed.
 */
export function restoreArchivePeriods<
  P extends { archived_from: string; restored_from: string | null },
>(periods: readonly P[], restoredFrom: string): { kept: P[]; removed: P[] } {
  const kept: P[] = [];
  const removed: P[] = [];
  for (const period of periods) {
    if (period.restored_from !== null) kept.push(period);
    else if (period.archived_from >= restoredFrom) removed.push(period);
    else kept.push({ ...period, restored_from: restoredFrom });
  }
  return { kept, removed };
}
