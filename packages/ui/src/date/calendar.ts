// Calendar arithmetic over YYYY-MM-DD texts, done in UTC so a date never
// shifts with the device's time zone.

export interface CalendarDate {
  year: number;
  /** 1-12 */
  month: number;
  day: number;
}

export function parseDate(text: string): CalendarDate | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return null;
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return { year, month, day };
}

export function formatDate(date: CalendarDate): string {
  const pad = (n: number, width: number) => String(n).padStart(width, "0");
  return `${pad(date.year, 4)}-${pad(date.month, 2)}-${pad(date.day, 2)}`;
}

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

export function toUtc(text: string): Date {
  const date = parseDate(text);
  if (!date) throw new RangeError(`Not a calendar date: ${text}`);
  return new Date(Date.UTC(date.year, date.month - 1, date.day));
}

function fromUtc(date: Date): string {
  return formatDate({
    year: date.getUTCFullYear(),
    month: date.getUTCMonth() + 1,
    day: date.getUTCDate(),
  });
}

export function addDays(text: string, days: number): string {
  const date = toUtc(text);
  date.setUTCDate(date.getUTCDate() + days);
  return fromUtc(date);
}

/** Keeps the day of the month, or takes the month's last day when it is shorter. */
export function addMonths(text: string, months: number): string {
  const date = parseDate(text);
  if (!date) throw new RangeError(`Not a calendar date: ${text}`);
  const index = date.year * 12 + (date.month - 1) + months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return formatDate({ year, month, day: Math.min(date.day, daysInMonth(year, month)) });
}

/** 0 for Monday … 6 for Sunday. */
export function weekdayIndex(text: string): number {
  return (toUtc(text).getUTCDay() + 6) % 7;
}

export function firstOfMonth(text: string): string {
  return `${text.slice(0, 8)}01`;
}

export function lastOfMonth(text: string): string {
  const date = parseDate(text);
  if (!date) throw new RangeError(`Not a calendar date: ${text}`);
  return formatDate({ ...date, day: daysInMonth(date.year, date.month) });
}

export function clampDate(text: string, min?: string, max?: string): string {
  if (min && text < min) return min;
  if (max && text > max) return max;
  return text;
}

export function isAllowed(text: string, min?: string, max?: string): boolean {
  return !(min && text < min) && !(max && text > max);
}

/** Six weeks of days, starting on the Monday on or before the first of the month. */
export function monthGrid(anyDayOfMonth: string): string[] {
  const first = firstOfMonth(anyDayOfMonth);
  const start = addDays(first, -weekdayIndex(first));
  return Array.from({ length: 42 }, (_, i) => addDays(start, i));
}

export function canShowPreviousMonth(month: string, min?: string): boolean {
  return !min || addDays(firstOfMonth(month), -1) >= min;
}

export function canShowNextMonth(month: string, max?: string): boolean {
  return !max || addDays(lastOfMonth(month), 1) <= max;
}

export interface GridKey {
  key: string;
  shiftKey: boolean;
}

/** Where a key moves the focused day in the grid, clamped into min…max; null for other keys. */
export function moveByKey(
  focused: string,
  key: GridKey,
  min?: string,
  max?: string,
): string | null {
  let next: string;
  switch (key.key) {
    case "ArrowLeft":
      next = addDays(focused, -1);
      break;
    case "ArrowRight":
      next = addDays(focused, 1);
      break;
    case "ArrowUp":
      next = addDays(focused, -7);
      break;
    case "ArrowDown":
      next = addDays(focused, 7);
      break;
    case "Home":
      next = addDays(focused, -weekdayIndex(focused));
      break;
    case "End":
      next = addDays(focused, 6 - weekdayIndex(focused));
      break;
    case "PageUp":
      next = addMonths(focused, key.shiftKey ? -12 : -1);
      break;
    case "PageDown":
      next = addMonths(focused, key.shiftKey ? 12 : 1);
      break;
    default:
      return null;
  }
  return clampDate(next, min, max);
}
