import { parseLocalDate, parseMonthKey } from "../../../core/time/localDate";
import type { MonthWeek } from "./periods";

// Months and weeks as words, in the person's language.

function utc(year: number, month: number, day: number): Date {
  return new Date(Date.UTC(year, month - 1, day));
}

export function shortMonth(month: string, locale: string): string {
  const { year, month: m } = parseMonthKey(month);
  return new Intl.DateTimeFormat(locale, { month: "short", timeZone: "UTC" }).format(
    utc(year, m, 1),
  );
}

export function monthAndYear(month: string, locale: string): string {
  const { year, month: m } = parseMonthKey(month);
  return new Intl.DateTimeFormat(locale, {
    month: "long",
    year: "numeric",
    timeZone: "UTC",
  }).format(utc(year, m, 1));
}

/** "Mar 8–14": the short month and the week's first and last day. */
export function weekLabel(week: Pick<MonthWeek, "start" | "end">, locale: string): string {
  const start = parseLocalDate(week.start);
  const end = parseLocalDate(week.end);
  const month = shortMonth(week.start.slice(0, 7), locale);
  return start.day === end.day ? `${month} ${start.day}` : `${month} ${start.day}–${end.day}`;
}

export function dayOfMonth(date: string): number {
  return parseLocalDate(date).day;
}
