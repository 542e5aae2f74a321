import {
  composeMonthKey,
  datesInRange,
  earlierDate,
  firstDayOfMonth,
  isValidMonthKey,
  lastDayOfMonth,
  monthKeyOf,
  parseMonthKey,
} from "../../../core/time/localDate";
import {
  isArchivedNow,
  scheduleOn,
  weeksOfMonth,
  type Frequency,
  type HabitDomain,
  type MonthWeek,
} from "./periods";
import type { HabitView } from "./projection";
import {
  dayRecords,
  displayPercent,
  growthComparison,
  habitMonthProgress,
  kinderKey,
  monthProgress,
  stageOf,
  type DayRecord,
  type GrowthComparison,
  type HabitMonthProgress,
  type KinderKey,
  type MonthProgress,
  type TreeStage,
} from "./progress";
import { strongestDaily, type StrongestDaily } from "./journey";
import {
  monthDailyStreak,
  monthStartsSince,
  periodStreak,
  weekStartsSince,
  type Streak,
} from "./streaks";

// What the month views take: one build per change of habits, month or today.

export interface MonthRow {
  habit: HabitView;
  progress: HabitMonthProgress;
  percent: number;
  stage: TreeStage;
  streak: Streak;
  dailyStreak: Streak;
  archived: boolean;
  frequency: Frequency | null;
  target: number;
}

export interface MonthModel {
  month: string;
  days: string[];
  weeks: MonthWeek[];
  referenceDay: string;
  current: boolean;
  growth: MonthProgress;
  comparison: GrowthComparison;
  kinder: { key: KinderKey; percent: number };
  focusIndex: number;
  daily: DayRecord[];
  strongestDaily: StrongestDaily | null;
  views: Record<Frequency, string[]>;
  rows: MonthRow[];
  archived: HabitView[];
}

/** Today, or the month's last day when that is earlier. */
export function referenceDayOf(month: string, today: string): string {
  return earlierDate(today, lastDayOfMonth(month));
}

/** The months a person can look at: January of this year through this month, newest first. */
export function monthChoices(today: string): string[] {
  const { year, month } = parseMonthKey(monthKeyOf(today));
  const choices: string[] = [];
  for (let m = month; m >= 1; m -= 1) choices.push(composeMonthKey(year, m));
  return choices;
}

export function chosenMonth(wanted: string | null | undefined, today: string): string {
  if (wanted && isValidMonthKey(wanted) && monthChoices(today).includes(wanted)) return wanted;
  return monthKeyOf(today);
}

/** The frequencies the habit followed on some day of the month up to the reference day. */
export function viewFrequencies(
  habit: HabitDomain,
  month: string,
  referenceDay: string,
): Set<Frequency> {
  const found = new Set<Frequency>();
  if (isArchivedNow(habit)) return found;
  for (const day of datesInRange(firstDayOfMonth(month), referenceDay)) {
    const schedule = scheduleOn(habit, day);
    if (schedule) found.add(schedule.frequency);
  }
  return found;
}

function rowStreak(habit: HabitDomain, frequency: Frequency | null, month: string, ref: string) {
  if (frequency === "weekly")
    return periodStreak(habit, "month_week", weekStartsSince(habit, ref), ref);
  if (frequency === "monthly")
    return periodStreak(habit, "month", monthStartsSince(habit, ref), ref);
  return monthDailyStreak(habit, month, ref);
}

// A row depends only on its habit's view, the month and the reference day:
// ticking one habit builds only that habit's row again.
const rowCache = new WeakMap<HabitView, { key: string; row: MonthRow }>();

export function monthRow(view: HabitView, month: string, today: string): MonthRow {
  const referenceDay = referenceDayOf(month, today);
  const key = `${month}|${today}`;
  const cached = rowCache.get(view);
  if (cached?.key === key) return cached.row;
  const habit = view.domain;
  const schedule = scheduleOn(habit, referenceDay);
  const frequency = schedule?.frequency ?? null;
  const progress = habitMonthProgress(habit, month);
  const daily = monthDailyStreak(habit, month, today);
  const row: MonthRow = {
    habit: view,
    progress,
    percent: displayPercent(progress.percent),
    stage: stageOf(progress.percent),
    streak:
      frequency === "daily" || frequency === null
        ? daily
        : rowStreak(habit, frequency, month, referenceDay),
    dailyStreak: daily,
    archived: isArchivedNow(habit),
    frequency,
    target: schedule?.target ?? 1,
  };
  rowCache.set(view, { key, row });
  return row;
}

export function buildMonthModel(
  tracked: readonly HabitView[],
  month: string,
  today: string,
): MonthModel {
  const habits = tracked.map((view) => view.domain);
  const referenceDay = referenceDayOf(month, today);
  const growth = monthProgress(habits, month);
  const views: Record<Frequency, string[]> = { daily: [], weekly: [], monthly: [] };
  for (const view of tracked) {
    const found = viewFrequencies(view.domain, month, referenceDay);
    for (const frequency of ["daily", "weekly", "monthly"] as const) {
      if (found.has(frequency)) views[frequency].push(view.id);
    }
  }
  return {
    month,
    days: datesInRange(firstDayOfMonth(month), lastDayOfMonth(month)),
    weeks: weeksOfMonth(month),
    referenceDay,
    current: monthKeyOf(today) === month,
    growth,
    comparison: growthComparison(habits, month, today),
    kinder: { key: kinderKey(growth.percent), percent: growth.percent },
    focusIndex: parseMonthKey(month).month - 1,
    daily: dayRecords(habits, month, today),
    strongestDaily: strongestDaily(habits, month, today),
    views,
    rows: tracked.map((view) => monthRow(view, month, today)),
    archived: tracked.filter((view) => isArchivedNow(view.domain)),
  };
}
