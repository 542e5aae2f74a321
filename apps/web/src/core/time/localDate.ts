import { wallClockInZone } from "./wallClock";

// Calendar dates (YYYY-MM-DD) and month keys (YYYY-MM) as plain text. Both sort
// correctly as text, so comparisons use ordinary string comparison. Day numbers
// count days since 1970-01-01 in the proleptic Gregorian calendar.

export interface DateParts {
  year: number;
  month: number;
  day: number;
}

export interface MonthParts {
  year: number;
  month: number;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonthOf(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

function validDateParts(year: number, month: number, day: number): boolean {
  return (
    Number.isInteger(year) &&
    Number.isInteger(month) &&
    Number.isInteger(day) &&
    year >= 1 &&
    year <= 9999 &&
    month >= 1 &&
    month <= 12 &&
    day >= 1 &&
    day <= daysInMonthOf(year, month)
  );
}

function validMonthParts(year: number, month: number): boolean {
  return (
    Number.isInteger(year) &&
    Number.isInteger(month) &&
    year >= 1 &&
    year <= 9999 &&
    month >= 1 &&
    month <= 12
  );
}

// Dates are read on every figure of a habit, thousands of times per build, so
// they are scanned by character rather than matched against a pattern.
const dash = 45;

/** The `width` ASCII digits of `text` at `at` as a number, or -1. */
function digitsAt(text: string, at: number, width: number): number {
  let value = 0;
  for (let index = at; index < at + width; index += 1) {
    const digit = text.charCodeAt(index) - 48;
    if (!(digit >= 0 && digit <= 9)) return -1;
    value = value * 10 + digit;
  }
  return value;
}

/** YYYY-MM-DD naming a real day, as its parts, or null. */
function scanLocalDate(text: string): DateParts | null {
  if (typeof text !== "string" || text.length !== 10) return null;
  if (text.charCodeAt(4) !== dash || text.charCodeAt(7) !== dash) return null;
  const year = digitsAt(text, 0, 4);
  const month = digitsAt(text, 5, 2);
  const day = digitsAt(text, 8, 2);
  return validDateParts(year, month, day) ? { year, month, day } : null;
}

/** YYYY-MM naming a real month, as its parts, or null. */
function scanMonthKey(text: string): MonthParts | null {
  if (typeof text !== "string" || text.length !== 7 || text.charCodeAt(4) !== dash) return null;
  const year = digitsAt(text, 0, 4);
  const month = digitsAt(text, 5, 2);
  return validMonthParts(year, month) ? { year, month } : null;
}

export function isValidLocalDate(text: string): boolean {
  return scanLocalDate(text) !== null;
}

export function isValidMonthKey(text: string): boolean {
  return scanMonthKey(text) !== null;
}

export function parseLocalDate(text: string): DateParts {
  const parts = scanLocalDate(text);
  if (!parts) throw new RangeError(`Invalid local date: ${text}`);
  return parts;
}

export function parseMonthKey(text: string): MonthParts {
  const parts = scanMonthKey(text);
  if (!parts) throw new RangeError(`Invalid month key: ${text}`);
  return parts;
}

/** The day number of a YYYY-MM-DD date, or NaN when it names no day. */
export function dayNumberOrNaN(text: string): number {
  const parts = scanLocalDate(text);
  return parts ? daysFromCivil(parts.year, parts.month, parts.day) : NaN;
}

function pad(value: number, width: number): string {
  return String(value).padStart(width, "0");
}

export function composeLocalDate(year: number, month: number, day: number): string {
  if (!validDateParts(year, month, day)) {
    throw new RangeError(`Invalid local date parts: ${year}-${month}-${day}`);
  }
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

export function composeMonthKey(year: number, month: number): string {
  if (!validMonthParts(year, month)) {
    throw new RangeError(`Invalid month parts: ${year}-${month}`);
  }
  return `${pad(year, 4)}-${pad(month, 2)}`;
}

// Days since 1970-01-01 for a civil date, and back (the well-known
// days-from-civil / civil-from-days conversions on 400-year eras).
export function daysFromCivil(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const shiftedMonth = month > 2 ? month - 3 : month + 9;
  const dayOfYear = Math.floor((153 * shiftedMonth + 2) / 5) + day - 1;
  const dayOfEra =
    yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

export function civilFromDays(days: number): DateParts {
  const z = days + 719468;
  const era = Math.floor(z / 146097);
  const dayOfEra = z - era * 146097;
  const yearOfEra = Math.floor(
    (dayOfEra -
      Math.floor(dayOfEra / 1460) +
      Math.floor(dayOfEra / 36524) -
      Math.floor(dayOfEra / 146096)) /
      365,
  );
  const dayOfYear =
    dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const shiftedMonth = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * shiftedMonth + 2) / 5) + 1;
  const month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return { year: yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

export function dayNumber(date: string): number {
  const { year, month, day } = parseLocalDate(date);
  return daysFromCivil(year, month, day);
}

export function dateFromDayNumber(days: number): string {
  const { year, month, day } = civilFromDays(days);
  return composeLocalDate(year, month, day);
}

export function addDays(date: string, days: number): string {
  return dateFromDayNumber(dayNumber(date) + days);
}

/** Later minus earlier, in days (negative when `to` comes first). */
export function daysBetween(from: string, to: string): number {
  return dayNumber(to) - dayNumber(from);
}

export function rangeLength(from: string, to: string): number {
  return Math.max(0, daysBetween(from, to) + 1);
}

export function datesInRange(from: string, to: string): string[] {
  const start = dayNumber(from);
  const count = rangeLength(from, to);
  return Array.from({ length: count }, (_, index) => dateFromDayNumber(start + index));
}

export function isDateInRange(date: string, from: string, to: string): boolean {
  return date >= from && date <= to;
}

export function earlierDate(a: string, b: string): string {
  return a <= b ? a : b;
}

export function laterDate(a: string, b: string): string {
  return a >= b ? a : b;
}

export function monthKeyOf(date: string): string {
  const { year, month } = parseLocalDate(date);
  return composeMonthKey(year, month);
}

export function monthLength(monthKey: string): number {
  const { year, month } = parseMonthKey(monthKey);
  return daysInMonthOf(year, month);
}

export function firstDayOfMonth(monthKey: string): string {
  const { year, month } = parseMonthKey(monthKey);
  return composeLocalDate(year, month, 1);
}

export function lastDayOfMonth(monthKey: string): string {
  const { year, month } = parseMonthKey(monthKey);
  return composeLocalDate(year, month, daysInMonthOf(year, month));
}

function monthIndex(monthKey: string): number {
  const { year, month } = parseMonthKey(monthKey);
  return year * 12 + month - 1;
}

function monthKeyFromIndex(index: number): string {
  return composeMonthKey(Math.floor(index / 12), (index % 12) + 1);
}

export function addMonths(monthKey: string, months: number): string {
  return monthKeyFromIndex(monthIndex(monthKey) + months);
}

/** Later minus earlier, in months. */
export function monthsBetween(from: string, to: string): number {
  return monthIndex(to) - monthIndex(from);
}

export function monthKeysInRange(from: string, to: string): string[] {
  const start = monthIndex(from);
  const count = Math.max(0, monthIndex(to) - start + 1);
  return Array.from({ length: count }, (_, index) => monthKeyFromIndex(start + index));
}

/** The given day in the month, moved back to the month's last day when it does not exist. */
export function clampDayOfMonth(monthKey: string, day: number): string {
  const { year, month } = parseMonthKey(monthKey);
  const wanted = Math.max(1, Math.floor(day));
  return composeLocalDate(year, month, Math.min(wanted, daysInMonthOf(year, month)));
}

/** The calendar date an instant falls on in a named time zone. */
export function localDateOfInstant(instant: Date | number | string, timeZone: string): string {
  const { year, month, day } = wallClockInZone(instant, timeZone);
  return composeLocalDate(year, month, day);
}
