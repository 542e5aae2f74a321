import {
  addDays,
  dayNumber,
  dayNumberOrNaN,
  datesInRange,
  earlierDate,
  laterDate,
  firstDayOfMonth,
  lastDayOfMonth,
  addMonths,
  monthKeyOf,
} from "../../../core/time/localDate";
import {
  entryValue,
  isActiveDay,
  wholeValue,
  periodTarget,
  resolvePeriod,
  scheduleOn,
  weeksOfMonth,
  type Frequency,
  type HabitDomain,
} from "./periods";

// How much of a month's goals a habit met, and what the month looks like as a
// whole. Every figure is computed from the domain projection; none is stored.

/** Nearest whole number, halves away from zero, never -0. */
export function roundHalfAway(value: number): number {
  const rounded = Math.sign(value) * Math.round(Math.abs(value));
  return rounded === 0 ? 0 : rounded;
}

/** Only a complete month shows 100. */
export function displayPercent(percent: number): number {
  if (percent >= 100) return 100;
  if (percent <= 0) return 0;
  return Math.min(99, roundHalfAway(percent));
}

export function ratioPercent(completed: number, expected: number): number {
  return expected > 0 ? (completed / expected) * 100 : 0;
}

export const treeStages = [
  { id: "stage-1", min: 0 },
  { id: "stage-2", min: 18 },
  { id: "stage-3", min: 36 },
  { id: "stage-4", min: 54 },
  { id: "stage-5", min: 72 },
  { id: "mature", min: 90 },
  { id: "golden", min: 100 },
] as const;

export type TreeStage = (typeof treeStages)[number]["id"];

export function stageOf(percent: number): TreeStage {
  let stage: TreeStage = "stage-1";
  for (const candidate of treeStages) if (percent >= candidate.min) stage = candidate.id;
  return stage;
}

export type DayLevel = "none" | "level-1" | "level-2" | "level-3" | "level-4" | "complete";

export function dayLevel(percent: number): DayLevel {
  if (percent >= 100) return "complete";
  if (percent >= 75) return "level-4";
  if (percent >= 50) return "level-3";
  if (percent >= 25) return "level-2";
  if (percent > 0) return "level-1";
  return "none";
}

export interface Tally {
  expected: number;
  completed: number;
}

interface DailyIndex {
  /** Days of from … to (day numbers) that are not archived, and how many of them are ticked. */
  tally: (from: number, to: number) => Tally;
}

const dailyIndexes = new WeakMap<HabitDomain, DailyIndex>();

/**
 * Counting ticks day by day costs a lookup per day; a habit's ticked days as
 * a running count (and its archives as merged ranges) answer any range at once.
 */
export function dailyIndex(habit: HabitDomain): DailyIndex {
  const cached = dailyIndexes.get(habit);
  if (cached) return cached;
  // One pass reads the days of the entries (a malformed date names none) and
  // the span of days ever ticked, which holds every day that can end ticked...
  const { entries } = habit;
  const days = new Float64Array(entries.length);
  let base = Infinity;
  let top = -Infinity;
  for (let i = 0; i < entries.length; i += 1) {
    const entry = entries[i];
    const day = entry?.periodType === "day" ? dayNumberOrNaN(entry.periodStart) : NaN;
    days[i] = day;
    if (wholeValue(entry?.value) < 1) continue;
    if (day < base) base = day;
    if (day > top) top = day;
  }
  if (!(base <= top)) {
    base = 0;
    top = -1;
  }
  // ...and one from the end keeps each day's last value, as the entry index does.
  const ticked = new Uint8Array(top - base + 1);
  const seen = new Uint8Array(top - base + 1);
  for (let i = entries.length - 1; i >= 0; i -= 1) {
    const day = days[i] ?? NaN;
    if (!(day >= base && day <= top) || seen[day - base] === 1) continue;
    seen[day - base] = 1;
    if (wholeValue(entries[i]?.value) >= 1) ticked[day - base] = 1;
  }
  // running[i] = ticked days before base + i.
  const running = new Int32Array(top - base + 2);
  for (let i = 0; i < ticked.length; i += 1) running[i + 1] = (running[i] ?? 0) + (ticked[i] ?? 0);
  const tickedBetween = (from: number, to: number): number => {
    if (to < from || running.length === 0) return 0;
    const at = (day: number) => running[Math.min(running.length - 1, Math.max(0, day - base))] ?? 0;
    return at(to + 1) - at(from);
  };
  const archived = mergedArchives(habit);
  const index: DailyIndex = {
    tally: (from, to) => {
      if (to < from) return { expected: 0, completed: 0 };
      let expected = to - from + 1;
      let completed = tickedBetween(from, to);
      for (const [start, end] of archived) {
        const a = Math.max(from, start);
        const b = Math.min(to, end);
        if (a > b) continue;
        expected -= b - a + 1;
        completed -= tickedBetween(a, b);
      }
      return { expected, completed };
    },
  };
  dailyIndexes.set(habit, index);
  return index;
}

/** The habit's archived days as disjoint ranges of day numbers. */
function mergedArchives(habit: HabitDomain): [number, number][] {
  const ranges = habit.archivePeriods
    .map((period): [number, number] => [
      dayNumber(period.archivedFrom),
      period.restoredFrom === null ? Infinity : dayNumber(period.restoredFrom) - 1,
    ])
    .filter(([start, end]) => start <= end)
    .sort((a, b) => a[0] - b[0]);
  const merged: [number, number][] = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last && range[0] <= last[1] + 1) last[1] = Math.max(last[1], range[1]);
    else merged.push([range[0], range[1]]);
  }
  return merged;
}

/**
 * The stretches of from … to ruled by schedules of a frequency, found from the
 * schedules' dates rather than day by day (the first schedule also rules the
 * days before it takes effect).
 */
export function frequencySpans(
  habit: HabitDomain,
  frequency: Frequency,
  from: string,
  to: string,
): { from: string; to: string }[] {
  const spans: { from: string; to: string }[] = [];
  const { schedules } = habit;
  schedules.forEach((schedule, index) => {
    if (schedule.frequency !== frequency) return;
    const next = schedules[index + 1];
    const spanFrom = index === 0 ? from : laterDate(from, schedule.effectiveFrom);
    const spanTo = next ? earlierDate(to, addDays(next.effectiveFrom, -1)) : to;
    if (spanFrom <= spanTo) spans.push({ from: spanFrom, to: spanTo });
  });
  return spans;
}

export interface HabitMonthProgress extends Tally {
  habitId: string;
  month: string;
  percent: number;
  byFrequency: Record<Frequency, Tally>;
}

function hasFrequency(habit: HabitDomain, frequency: Frequency): boolean {
  return habit.schedules.some((schedule) => schedule.frequency === frequency);
}

// A habit's projection is rebuilt whenever its records change, so figures
// cached on it stay right for as long as it lives.
const progressCache = new WeakMap<HabitDomain, Map<string, HabitMonthProgress>>();

interface MonthBounds {
  first: string;
  last: string;
  firstDay: number;
  lastDay: number;
}

// The journey asks for every month since a habit began, again and again;
// a month's first and last day are worked out once.
const monthBoundsCache = new Map<string, MonthBounds>();

function monthBounds(month: string): MonthBounds {
  let bounds = monthBoundsCache.get(month);
  if (!bounds) {
    const first = firstDayOfMonth(month);
    const last = lastDayOfMonth(month);
    bounds = { first, last, firstDay: dayNumber(first), lastDay: dayNumber(last) };
    monthBoundsCache.set(month, bounds);
  }
  return bounds;
}

interface DailySpans {
  startDay: number;
  /** Day-number stretches (inclusive) ruled by daily schedules, as frequencySpans finds them. */
  spans: [number, number][];
}

const dailySpansCache = new WeakMap<HabitDomain, DailySpans>();

function dailySpans(habit: HabitDomain): DailySpans {
  const cached = dailySpansCache.get(habit);
  if (cached) return cached;
  const { schedules } = habit;
  const spans: [number, number][] = [];
  schedules.forEach((schedule, index) => {
    if (schedule.frequency !== "daily") return;
    const next = schedules[index + 1];
    spans.push([
      index === 0 ? -Infinity : dayNumber(schedule.effectiveFrom),
      next ? dayNumber(next.effectiveFrom) - 1 : Infinity,
    ]);
  });
  const found = { startDay: dayNumber(habit.startDate), spans };
  dailySpansCache.set(habit, found);
  return found;
}

/** One habit's month, counted through `lastDay` when that is earlier than the month's end. */
export function habitMonthProgress(
  habit: HabitDomain,
  month: string,
  lastDay?: string | null,
): HabitMonthProgress {
  const bounds = monthBounds(month);
  const { first, last: monthEnd } = bounds;
  const end = lastDay == null ? monthEnd : earlierDate(lastDay, monthEnd);
  // A last day within the month names the month too.
  const key = end >= first ? end : `${month}|${end}`;
  let cache = progressCache.get(habit);
  const cached = cache?.get(key);
  if (cached) return cached;

  const daily: Tally = { expected: 0, completed: 0 };
  const weekly: Tally = { expected: 0, completed: 0 };
  const monthly: Tally = { expected: 0, completed: 0 };
  if (end >= first) {
    if (hasFrequency(habit, "daily")) {
      const index = dailyIndex(habit);
      const { startDay, spans } = dailySpans(habit);
      const from = Math.max(bounds.firstDay, startDay);
      const to = end === monthEnd ? bounds.lastDay : dayNumber(end);
      for (const [spanFrom, spanTo] of spans) {
        const a = Math.max(from, spanFrom);
        const b = Math.min(to, spanTo);
        if (a > b) continue;
        const tally = index.tally(a, b);
        daily.expected += tally.expected;
        daily.completed += tally.completed;
      }
    }
    const weeklySpans = hasFrequency(habit, "weekly")
      ? frequencySpans(habit, "weekly", laterDate(first, habit.startDate), end)
      : [];
    if (weeklySpans.length > 0) {
      for (const week of weeksOfMonth(month)) {
        // Only weeks touching a weekly stretch can hold a weekly period.
        if (!weeklySpans.some((span) => span.from <= week.end && span.to >= week.start)) continue;
        const period = resolvePeriod(habit, "month_week", week.start, end);
        if (period === null) continue;
        const target = periodTarget(period);
        weekly.expected += target;
        weekly.completed += Math.min(target, entryValue(habit, "month_week", week.start));
      }
    }
    if (
      hasFrequency(habit, "monthly") &&
      frequencySpans(habit, "monthly", laterDate(first, habit.startDate), end).length > 0
    ) {
      const period = resolvePeriod(habit, "month", first, end);
      if (period !== null) {
        const target = periodTarget(period);
        monthly.expected += target;
        monthly.completed += Math.min(target, entryValue(habit, "month", first));
      }
    }
  }
  const expected = daily.expected + weekly.expected + monthly.expected;
  const completed = daily.completed + weekly.completed + monthly.completed;
  const progress: HabitMonthProgress = {
    habitId: habit.id,
    month,
    expected,
    completed,
    percent: ratioPercent(completed, expected),
    byFrequency: { daily, weekly, monthly },
  };
  if (!cache) {
    cache = new Map();
    progressCache.set(habit, cache);
  }
  cache.set(key, progress);
  return progress;
}

export interface MonthProgress {
  month: string;
  percent: number;
  habitsTracked: number;
  habits: HabitMonthProgress[];
}

/** The mean of the habits' percents, not of their ticks. */
export function monthProgress(
  habits: readonly HabitDomain[],
  month: string,
  lastDay?: string | null,
): MonthProgress {
  const tracked = habits
    .map((habit) => habitMonthProgress(habit, month, lastDay))
    .filter((progress) => progress.expected > 0);
  const percent =
    tracked.length === 0
      ? 0
      : tracked.reduce((sum, progress) => sum + progress.percent, 0) / tracked.length;
  return { month, percent, habitsTracked: tracked.length, habits: tracked };
}

export type Trend = "forming" | "in_progress" | "up" | "down" | "steady";

export interface GrowthComparison {
  month: string;
  previousMonth: string;
  current: number;
  previous: number | null;
  delta: number | null;
  deltaDisplay: number | null;
  trend: Trend;
}

export function growthComparison(
  habits: readonly HabitDomain[],
  month: string,
  today: string,
): GrowthComparison {
  const previousMonth = addMonths(month, -1);
  const current = monthProgress(habits, month).percent;
  const before = monthProgress(habits, previousMonth);
  const base = { month, previousMonth, current };
  if (before.habitsTracked === 0) {
    return { ...base, previous: null, delta: null, deltaDisplay: null, trend: "forming" };
  }
  const delta = current - before.percent;
  // A running month is not called worse.
  if (month === monthKeyOf(today) && delta < 0) {
    return {
      ...base,
      previous: before.percent,
      delta: null,
      deltaDisplay: null,
      trend: "in_progress",
    };
  }
  const deltaDisplay = roundHalfAway(delta);
  const trend: Trend = deltaDisplay > 0 ? "up" : deltaDisplay < 0 ? "down" : "steady";
  return { ...base, previous: before.percent, delta, deltaDisplay, trend };
}

export type KinderKey =
  | "promise_kept"
  | "strong_roots"
  | "shape_visible"
  | "taking_root"
  | "small_repetitions"
  | "shown_up";

export function kinderKey(percent: number): KinderKey {
  if (percent >= 100) return "promise_kept";
  if (percent >= 80) return "strong_roots";
  if (percent >= 60) return "shape_visible";
  if (percent >= 40) return "taking_root";
  if (percent >= 20) return "small_repetitions";
  return "shown_up";
}

export type DayStatus = "future" | "no_habits" | "tracked";

export interface DayRecord {
  date: string;
  status: DayStatus;
  activeHabits: number;
  completedHabits: number;
  percent: number | null;
  level: DayLevel | null;
}

/** How each day of the month went for the habits kept daily on it. */
export function dayRecords(
  habits: readonly HabitDomain[],
  month: string,
  today: string,
): DayRecord[] {
  return datesInRange(firstDayOfMonth(month), lastDayOfMonth(month)).map((date) => {
    if (date > today) {
      return {
        date,
        status: "future",
        activeHabits: 0,
        completedHabits: 0,
        percent: null,
        level: null,
      };
    }
    let active = 0;
    let completed = 0;
    for (const habit of habits) {
      if (!isActiveDay(habit, date) || scheduleOn(habit, date)?.frequency !== "daily") continue;
      active += 1;
      if (entryValue(habit, "day", date) >= 1) completed += 1;
    }
    if (active === 0) {
      return {
        date,
        status: "no_habits",
        activeHabits: 0,
        completedHabits: 0,
        percent: null,
        level: null,
      };
    }
    const percent = (completed / active) * 100;
    return {
      date,
      status: "tracked",
      activeHabits: active,
      completedHabits: completed,
      percent,
      level: dayLevel(percent),
    };
  });
}
