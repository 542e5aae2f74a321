import { monthKeyOf, monthKeysInRange } from "../../../core/time/localDate";
import { isActiveDay, type HabitDomain } from "./periods";
import { habitMonthProgress, monthProgress, ratioPercent } from "./progress";
import { monthDailyStreak } from "./streaks";

// The long view: how consistent each habit has been since it began.

export interface JourneyHabit {
  habitId: string;
  expected: number;
  completed: number;
  percent: number;
  trackedMonths: number;
}

export interface Journey {
  journeyStarted: string | null;
  overallConsistency: number;
  habitsCounted: number;
  habits: JourneyHabit[];
  strongest: { habitId: string; percent: number; othersTied: number } | null;
  needsCare: { habitId: string; percent: number; trackedMonths: number } | null;
  bestMonth: { month: string; percent: number } | null;
}

/** Names compare without case first, then exactly. */
export function compareNames(a: string, b: string): number {
  const la = a.toLowerCase();
  const lb = b.toLowerCase();
  if (la !== lb) return la < lb ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

export const needsCareBelow = 70;

/** The journey as it stood on `day`. */
export function journey(habits: readonly HabitDomain[], day: string): Journey {
  const dayMonth = monthKeyOf(day);
  const counted: { habit: HabitDomain; figures: JourneyHabit }[] = [];
  for (const habit of habits) {
    if (habit.startDate > day) continue;
    let expected = 0;
    let completed = 0;
    let trackedMonths = 0;
    for (const month of monthKeysInRange(monthKeyOf(habit.startDate), dayMonth)) {
      const progress = habitMonthProgress(habit, month, day);
      expected += progress.expected;
      completed += progress.completed;
      if (progress.expected > 0) trackedMonths += 1;
    }
    if (expected === 0) continue;
    counted.push({
      habit,
      figures: {
        habitId: habit.id,
        expected,
        completed,
        percent: ratioPercent(completed, expected),
        trackedMonths,
      },
    });
  }

  const overallConsistency =
    counted.length === 0
      ? 0
      : counted.reduce((sum, { figures }) => sum + figures.percent, 0) / counted.length;

  let strongest: Journey["strongest"] = null;
  const scoring = counted
    .filter(({ figures }) => figures.percent > 0)
    .sort(
      (a, b) => b.figures.percent - a.figures.percent || compareNames(a.habit.name, b.habit.name),
    );
  const top = scoring[0];
  if (top) {
    strongest = {
      habitId: top.habit.id,
      percent: top.figures.percent,
      othersTied:
        scoring.filter(({ figures }) => figures.percent === top.figures.percent).length - 1,
    };
  }

  let needsCare: Journey["needsCare"] = null;
  const activeToday = counted.filter(({ habit }) => isActiveDay(habit, day));
  const seasoned = activeToday.filter(({ figures }) => figures.trackedMonths >= 2);
  for (const { figures } of seasoned.length > 0 ? seasoned : activeToday) {
    if (figures.percent >= needsCareBelow) continue;
    if (needsCare === null || figures.percent < needsCare.percent) {
      needsCare = {
        habitId: figures.habitId,
        percent: figures.percent,
        trackedMonths: figures.trackedMonths,
      };
    }
  }

  const starts = habits.map((habit) => habit.startDate).sort();
  const journeyStarted = starts[0] ?? null;
  let bestMonth: Journey["bestMonth"] = null;
  if (journeyStarted !== null && journeyStarted <= day) {
    for (const month of monthKeysInRange(monthKeyOf(journeyStarted), dayMonth)) {
      const progress = monthProgress(habits, month, month === dayMonth ? day : null);
      if (progress.habitsTracked === 0) continue;
      if (bestMonth === null || progress.percent > bestMonth.percent) {
        bestMonth = { month, percent: progress.percent };
      }
    }
  }

  return {
    journeyStarted,
    overallConsistency,
    habitsCounted: counted.length,
    habits: counted.map(({ figures }) => figures),
    strongest,
    needsCare,
    bestMonth,
  };
}

export interface StrongestDaily {
  habitId: string;
  percent: number;
  completedDays: number;
  currentStreak: number;
  longestStreak: number;
  othersTied: number;
}

/** The daily habit that carried the month best. */
export function strongestDaily(
  habits: readonly HabitDomain[],
  month: string,
  today: string,
): StrongestDaily | null {
  const candidates = habits.flatMap((habit) => {
    const { daily } = habitMonthProgress(habit, month).byFrequency;
    if (daily.expected === 0 || daily.completed === 0) return [];
    const streak = monthDailyStreak(habit, month, today);
    return [
      {
        name: habit.name,
        habitId: habit.id,
        percent: ratioPercent(daily.completed, daily.expected),
        completedDays: daily.completed,
        currentStreak: streak.current,
        longestStreak: streak.longest,
      },
    ];
  });
  candidates.sort(
    (a, b) =>
      b.currentStreak - a.currentStreak ||
      b.percent - a.percent ||
      b.longestStreak - a.longestStreak ||
      compareNames(a.name, b.name),
  );
  const first = candidates[0];
  if (!first) return null;
  const othersTied = candidates.filter(
    (c) =>
      c !== first &&
      c.currentStreak === first.currentStreak &&
      c.percent === first.percent &&
      c.longestStreak === first.longestStreak,
  ).length;
  const { name: _name, ...rest } = first;
  void _name;
  return { ...rest, othersTied };
}
