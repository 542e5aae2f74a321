// Periods of the log on local dates (weeks run Monday to Sunday) and the
// figures of a period: totals, the change against the period before, the goal.
import {
  addDays,
  addMonths,
  dayNumber,
  firstDayOfMonth,
  lastDayOfMonth,
  monthKeyOf,
  rangeLength,
} from "../../../core/time/localDate";
import { subjectOf, type StudyLogEntry } from "./types";

export type Range = "week" | "month" | "year";

export interface Period {
  from: string;
  to: string;
}

export function mondayOf(date: string): string {
  return addDays(date, -((((dayNumber(date) + 3) % 7) + 7) % 7));
}

export function currentPeriod(range: Range, today: string): Period {
  switch (range) {
    case "week": {
      const from = mondayOf(today);
      return { from, to: addDays(from, 6) };
    }
    case "month": {
      const month = monthKeyOf(today);
      return { from: firstDayOfMonth(month), to: lastDayOfMonth(month) };
    }
    case "year": {
      const year = today.slice(0, 4);
      return { from: `${year}-01-01`, to: `${year}-12-31` };
    }
  }
}

export function previousPeriod(range: Range, period: Period): Period {
  switch (range) {
    case "week":
      return { from: addDays(period.from, -7), to: addDays(period.to, -7) };
    case "month": {
      const month = addMonths(monthKeyOf(period.from), -1);
      return { from: firstDayOfMonth(month), to: lastDayOfMonth(month) };
    }
    case "year": {
      const year = String(Number(period.from.slice(0, 4)) - 1).padStart(4, "0");
      return { from: `${year}-01-01`, to: `${year}-12-31` };
    }
  }
}

export const daysOfPeriod = (p: Period) => rangeLength(p.from, p.to);

export interface Summary {
  seconds: number;
  sessions: number;
  days: number;
  topSubject: string | null;
}

/**
 * Totals of the entries dated from `from` to `to`, optionally of one subject.
 * The top subject is the chosen one, else the one with most seconds, ties by
 * name in the locale's order.
 */
export function summarize(
  entries: readonly StudyLogEntry[],
  from: string,
  to: string,
  subject: string | null,
  compare: (a: string, b: string) => number,
): Summary {
  let seconds = 0;
  let sessions = 0;
  const days = new Set<string>();
  const bySubject = new Map<string, number>();
  for (const e of entries) {
    if (e.date < from || e.date > to) continue;
    const s = subjectOf(e);
    if (subject !== null && s !== subject) continue;
    seconds += e.duration_seconds;
    sessions += 1;
    days.add(e.date);
    if (s) bySubject.set(s, (bySubject.get(s) ?? 0) + e.duration_seconds);
  }
  let top: string | null = subject;
  if (top === null) {
    let best = -1;
    for (const [name, total] of bySubject) {
      if (total > best || (total === best && top !== null && compare(name, top) < 0)) {
        best = total;
        top = name;
      }
    }
  }
  return { seconds, sessions, days: days.size, topSubject: top };
}

export type Change =
  | { kind: "forming" }
  | { kind: "steady" }
  | { kind: "growing" }
  | { kind: "change"; percent: number };

/** A total against the one before; `finished` tells whether the period is over. */
export function changeOf(now: number, before: number, finished: boolean): Change {
  if (before <= 0) return { kind: "forming" };
  const percent = Math.round(((now - before) / before) * 100);
  if (percent === 0) return { kind: "steady" };
  if (percent < 0 && !finished) return { kind: "growing" };
  return { kind: "change", percent };
}

/** The goal of a period in seconds: the weekly goal scaled to its days. */
export function periodGoal(weeklyMinutes: number, days: number): number {
  return Math.round((weeklyMinutes * 60 * days) / 7);
}

export interface DayPoint {
  date: string;
  seconds: number;
}

/**
 * One point per date of the period with the seconds logged that day; for a
 * year, one point per run of seven days with the rounded mean.
 */
export function pointsOf(
  entries: readonly StudyLogEntry[],
  range: Range,
  period: Period,
  subject: string | null,
): DayPoint[] {
  const start = dayNumber(period.from);
  const count = daysOfPeriod(period);
  const perDay = new Array<number>(count).fill(0);
  for (const e of entries) {
    if (e.date < period.from || e.date > period.to) continue;
    if (subject !== null && subjectOf(e) !== subject) continue;
    const index = dayNumber(e.date) - start;
    perDay[index] = (perDay[index] ?? 0) + e.duration_seconds;
  }
  if (range !== "year") {
    return perDay.map((seconds, i) => ({ date: addDays(period.from, i), seconds }));
  }
  const points: DayPoint[] = [];
  for (let i = 0; i < count; i += 7) {
    const run = perDay.slice(i, i + 7);
    const sum = run.reduce((a, b) => a + b, 0);
    points.push({ date: addDays(period.from, i), seconds: Math.round(sum / run.length) });
  }
  return points;
}

/** The last point the line reaches: today's, or for a year today's week run. */
export function lastDrawnPoint(range: Range, period: Period, today: string): number {
  const days = dayNumber(today) - dayNumber(period.from);
  return range === "year" ? Math.floor(days / 7) : days;
}

export interface WeekAtAGlance {
  /** Seconds logged this week so far. */
  total: number;
  /** This week's goal in seconds, or null without a weekly goal. */
  goal: number | null;
  /** Monday to Sunday, the seconds of each day. */
  days: DayPoint[];
}

/** This week for the dashboard: its total, its goal and a bar per weekday. */
export function weekAtAGlance(
  entries: readonly StudyLogEntry[],
  weeklyGoalMinutes: number | null,
  today: string,
): WeekAtAGlance {
  const days = pointsOf(entries, "week", currentPeriod("week", today), null);
  return {
    total: days.reduce((sum, d) => sum + d.seconds, 0),
    goal: weeklyGoalMinutes === null ? null : periodGoal(weeklyGoalMinutes, 7),
    days,
  };
}
