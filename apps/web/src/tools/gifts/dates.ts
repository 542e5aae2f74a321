// Dates of the gift list as words, read as calendar days (noon UTC never
// slips to another day).

function asDay(date: string): Date {
  return new Date(`${date}T12:00:00Z`);
}

/** Day, short month and year: "24 Dec 2026". */
export function dayText(date: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, {
    day: "numeric",
    month: "short",
    year: "numeric",
    timeZone: "UTC",
  }).format(asDay(date));
}

/** Month and year: "December 2026". */
export function monthText(date: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, {
    month: "long",
    year: "numeric",
    timeZone: "UTC",
  }).format(asDay(date));
}
