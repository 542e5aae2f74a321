// Shared formatting of money, dates, times and durations. Every function takes
// the locale explicitly so that it stays a plain function of its inputs.
import { parseLocalDate } from "../time/localDate";

export interface MoneyValue {
  amount_cents: number;
  currency: string;
}

export type DateStyle = "full" | "long" | "medium" | "short";

export function formatMoney(money: MoneyValue, locale: string): string {
  return new Intl.NumberFormat(locale, { style: "currency", currency: money.currency }).format(
    money.amount_cents / 100,
  );
}

/** A calendar date as itself: noon UTC formatted in UTC never slips to another day. */
export function formatDate(date: string, locale: string, style: DateStyle = "long"): string {
  const { year, month, day } = parseLocalDate(date);
  const instant = new Date(Date.UTC(year, month - 1, day, 12));
  if (year < 100) instant.setUTCFullYear(year);
  return new Intl.DateTimeFormat(locale, { dateStyle: style, timeZone: "UTC" }).format(instant);
}

export function formatInstant(
  time: Date | number | string,
  locale: string,
  timeZone: string,
  style: { dateStyle?: DateStyle; timeStyle?: DateStyle } = {
    dateStyle: "medium",
    timeStyle: "short",
  },
): string {
  return new Intl.DateTimeFormat(locale, { ...style, timeZone }).format(new Date(time));
}

const units: [limit: number, unit: Intl.RelativeTimeFormatUnit, size: number][] = [
  [60, "second", 1],
  [3600, "minute", 60],
  [86_400, "hour", 3600],
];

/** Half rounds toward the later time: 1.5 → 2, -1.5 → -1. */
function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/**
 * Time relative to now in the language's own words ("1 minute ago",
 * "yesterday", "in 2 days"); the unit follows the size of the difference.
 */
export function formatRelativeTime(
  time: Date | number | string,
  now: Date | number,
  locale: string,
): string {
  const seconds = Math.round((new Date(time).getTime() - new Date(now).getTime()) / 1000);
  const formatter = new Intl.RelativeTimeFormat(locale, { numeric: "auto" });
  const size = Math.abs(seconds);
  for (const [limit, unit, unitSeconds] of units) {
    if (size < limit) return formatter.format(roundHalfUp(seconds / unitSeconds), unit);
  }
  return formatter.format(roundHalfUp(seconds / 86_400), "day");
}

export type PartOfDay = "morning" | "afternoon" | "evening" | "night";

export function partOfDay(hour: number): PartOfDay {
  if (hour >= 5 && hour <= 11) return "morning";
  if (hour >= 12 && hour <= 17) return "afternoon";
  if (hour >= 18 && hour <= 22) return "evening";
  return "night";
}

const clockPattern = /^(\d{2}):(\d{2})$/;

function defaultClockLocale(): string {
  return (typeof navigator !== "undefined" && navigator.language) || "en-GB";
}

function usesTwelveHourClock(locale: string): boolean {
  const options = new Intl.DateTimeFormat(locale, { hour: "numeric" }).resolvedOptions();
  return options.hourCycle === "h11" || options.hourCycle === "h12";
}

/** "HH:MM" stays as it is, except where the locale reads a 12-hour clock. */
export function formatClockTime(text: string, locale: string = defaultClockLocale()): string {
  const match = clockPattern.exec(text);
  if (!match) return text;
  const hour = Number(match[1]);
  const minute = Number(match[2]);
  if (hour > 23 || minute > 59 || !usesTwelveHourClock(locale)) return text;
  return new Intl.DateTimeFormat(locale, {
    hour: "numeric",
    minute: "2-digit",
    timeZone: "UTC",
  }).format(Date.UTC(2000, 0, 1, hour, minute));
}

/** Seconds as h:mm:ss with at least two digits each; hours keep counting past a day. */
export function formatDuration(totalSeconds: number): string {
  const seconds = Number.isFinite(totalSeconds) ? Math.max(0, Math.floor(totalSeconds)) : 0;
  const two = (value: number) => String(value).padStart(2, "0");
  const hours = Math.floor(seconds / 3600);
  return `${two(hours)}:${two(Math.floor((seconds % 3600) / 60))}:${two(seconds % 60)}`;
}
