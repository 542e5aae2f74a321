import {
  addDays,
  datesInRange,
  earlierDate,
  firstDayOfMonth,
  lastDayOfMonth,
  laterDate,
  monthKeyOf,
  monthKeysInRange,
} from "../../../core/time/localDate";
import {
  entryValue,
  isActiveDay,
  isArchivedNow,
  isArchivedOn,
  periodRange,
  periodTarget,
  resolvePeriod,
  scheduleInEffect,
  scheduleOn,
  weeksOfMonth,
  type Frequency,
  type HabitDomain,
  type PeriodType,
} from "./periods";

// Streaks: how many days, weeks or months in a row a habit was kept up.

export interface Streak {
  current: number;
  longest: number;
}

const noStreak: Streak = { current: 0, longest: 0 };

/**
 * One missed day is forgiven but does not count; a second in a row ends the
 * streak. Today is never missed, and days ruled by another frequency end it.
 */
export function dailyStreak(habit: HabitDomain, from: string, to: string, today: string): Streak {
  if (from > to) return noStreak;
  let current = 0;
  let longest = 0;
  let misses = 0;
  for (const date of datesInRange(from, to)) {
    if (date < habit.startDate || isArchivedOn(habit, date)) continue;
    if (scheduleOn(habit, date)?.frequency === "daily") {
      if (entryValue(habit, "day", date) >= 1) {
        current += 1;
        longest = Math.max(longest, current);
        misses = 0;
      } else if (date !== today) {
        misses += 1;
        if (misses >= 2) current = 0;
      }
    } else {
      current = 0;
      misses = 0;
    }
  }
  return { current, longest };
}

/** A period still running does not break the streak; one without active days is passed over. */
export function periodStreak(
  habit: HabitDomain,
  type: Exclude<PeriodType, "day">,
  starts: readonly string[],
  today: string,
): Streak {
  let current = 0;
  let longest = 0;
  for (const start of starts) {
    const range = periodRange(type, start);
    const active = datesInRange(range.start, range.end).filter((day) => isActiveDay(habit, day));
    const lastActive = active[active.length - 1];
    if (lastActive === undefined) continue;
    const period = resolvePeriod(habit, type, start);
    if (period === null) {
      current = 0;
    } else if (entryValue(habit, type, start) >= periodTarget(period)) {
      current += 1;
      longest = Math.max(longest, current);
    } else if (lastActive < today) {
      current = 0;
    }
  }
  return { current, longest };
}

function monthsSinceStart(habit: HabitDomain, today: string): string[] {
  if (habit.startDate > today) return [];
  return monthKeysInRange(monthKeyOf(habit.startDate), monthKeyOf(today));
}

export function weekStartsSince(habit: HabitDomain, today: string): string[] {
  return monthsSinceStart(habit, today).flatMap((month) =>
    weeksOfMonth(month).map((week) => week.start),
  );
}

export function monthStartsSince(habit: HabitDomain, today: string): string[] {
  return monthsSinceStart(habit, today).map(firstDayOfMonth);
}

export interface HabitStreak extends Streak {
  frequency: Frequency | null;
}

/** The streak under the frequency the habit follows today. */
export function habitStreak(habit: HabitDomain, today: string): HabitStreak {
  const frequency =
    scheduleOn(habit, today)?.frequency ??
    scheduleInEffect(habit.schedules, today)?.frequency ??
    null;
  if (frequency === "weekly") {
    return {
      frequency,
      ...periodStreak(habit, "month_week", weekStartsSince(habit, today), today),
    };
  }
  if (frequency === "monthly") {
    return { frequency, ...periodStreak(habit, "month", monthStartsSince(habit, today), today) };
  }
  return { frequency, ...dailyStreak(habit, habit.startDate, today, today) };
}

export function monthDailyStreak(habit: HabitDomain, month: string, today: string): Streak {
  return dailyStreak(
    habit,
    laterDate(habit.startDate, firstDayOfMonth(month)),
    earlierDate(today, lastDayOfMonth(month)),
    today,
  );
}

export const settleWindowDays = 21;

/** Whether a habit has become part of the person's days. */
export function isSettledIn(habit: HabitDomain, today: string): boolean {
  if (isArchivedNow(habit)) return false;
  const schedule = scheduleOn(habit, today);
  if (schedule === null) return false;
  if (schedule.frequency === "weekly") {
    return periodStreak(habit, "month_week", weekStartsSince(habit, today), today).current >= 3;
  }
  if (schedule.frequency === "monthly") {
    return periodStreak(habit, "month", monthStartsSince(habit, today), today).current >= 2;
  }
  const windowStart = addDays(today, -settleWindowDays);
  if (habit.startDate > windowStart) return false;
  let days = 0;
  let done = 0;
  for (const day of datesInRange(windowStart, addDays(today, -1))) {
    if (!isActiveDay(habit, day) || scheduleOn(habit, day)?.frequency !== "daily") continue;
    days += 1;
    if (entryValue(habit, "day", day) >= 1) done += 1;
  }
  return days > 0 && done * 5 >= days * 4;
}
