// Due labels and day headings. The words come from the caller's translations;
// weekday and month names come from the language's own calendar data.
import { formatClockTime } from "../../../core/format/format";
import { addDays, parseLocalDate } from "../../../core/time/localDate";
import { isOverdue } from "./rules";
import type { Todo } from "./types";

function noonUtc(date: string): Date {
  const { year, month, day } = parseLocalDate(date);
  const instant = new Date(Date.UTC(year, month - 1, day, 12));
  if (year < 100) instant.setUTCFullYear(year);
  return instant;
}

export function weekdayName(date: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, { weekday: "long", timeZone: "UTC" }).format(
    noonUtc(date),
  );
}

/** Numeric day and short month: "12 Dec", "12. Dez.". */
export function dayAndMonth(date: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, {
    day: "numeric",
    month: "short",
    timeZone: "UTC",
  }).format(noonUtc(date));
}

/** Short weekday, day and short month: "Wed 16 Dec". */
export function shortDate(date: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, {
    weekday: "short",
    day: "numeric",
    month: "short",
    timeZone: "UTC",
  }).format(noonUtc(date));
}

export interface LabelWords {
  /** "since {day}" with the day filled in. */
  since: (day: string) => string;
  yesterday: string;
  today: string;
  tomorrow: string;
}

export interface LabelContext {
  today: string;
  /** HH:MM in the account's zone. */
  now: string;
  locale: string;
  words: LabelWords;
}

export function dueLabel(todo: Todo, { today, now, locale, words }: LabelContext): string {
  if (todo.due_date === null) return "";
  if (isOverdue(todo, today, now) && todo.due_date < today) {
    const day =
      todo.due_date === addDays(today, -1) ? words.yesterday : weekdayName(todo.due_date, locale);
    return words.since(day);
  }
  if (todo.due_time !== null) return formatClockTime(todo.due_time, locale);
  return "";
}

/** "Today · 12 Dec", "Tomorrow · 13 Dec", "Friday · 18 Dec". */
export function dayHeading(
  date: string,
  today: string,
  locale: string,
  words: Pick<LabelWords, "today" | "tomorrow">,
): string {
  const relative =
    date === today
      ? words.today
      : date === addDays(today, 1)
        ? words.tomorrow
        : weekdayName(date, locale);
  return `${relative} · ${dayAndMonth(date, locale)}`;
}
