import { addDays, composeLocalDate, parseLocalDate } from "./localDate";
import { instantTime, wallClockInZone } from "./wallClock";

const minute = 60_000;
const halfYearDays = 182;

export function isValidTimeZone(name: string): boolean {
  if (!name) return false;
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: name });
    return true;
  } catch {
    return false;
  }
}

export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

export function timeZoneList(): string[] {
  let zones: string[];
  try {
    zones = Intl.supportedValuesOf("timeZone");
  } catch {
    zones = [];
  }
  return zones.includes("UTC") ? [...zones] : ["UTC", ...zones];
}

/** Year-month-day of an instant in a zone, as a calendar date text. */
export function dateInZone(instant: Date | number | string, timeZone: string): string {
  const { year, month, day } = wallClockInZone(instant, timeZone);
  return composeLocalDate(year, month, day);
}

/** How far the zone's wall clock runs ahead of UTC at an instant, in milliseconds. */
export function zoneOffset(instant: Date | number | string, timeZone: string): number {
  const time = instantTime(instant);
  const clock = wallClockInZone(time, timeZone);
  const asUtc = Date.UTC(
    clock.year,
    clock.month - 1,
    clock.day,
    clock.hour,
    clock.minute,
    clock.second,
  );
  return asUtc - Math.floor(time / 1000) * 1000;
}

export function isSameTimeZone(a: string, b: string, at: Date | number = Date.now()): boolean {
  if (a === b) return true;
  if (!isValidTimeZone(a) || !isValidTimeZone(b)) return false;
  const time = instantTime(at);
  const later = time + halfYearDays * 86_400_000;
  return (
    zoneOffset(time, a) === zoneOffset(time, b) && zoneOffset(later, a) === zoneOffset(later, b)
  );
}

/**
 * The first instant of a calendar date in a zone. Works also on days whose
 * midnight is skipped by a clock change (the day then begins at 01:00 or so).
 */
export function startOfDayInZone(date: string, timeZone: string): number {
  const { year, month, day } = parseLocalDate(date);
  const midnightUtc = Date.UTC(year, month - 1, day);
  let result = midnightUtc - zoneOffset(midnightUtc, timeZone);
  result = midnightUtc - zoneOffset(result, timeZone);

  if (dateInZone(result, timeZone) !== date) {
    for (let step = 0; step < 96 && dateInZone(result, timeZone) < date; step += 1) {
      result += 15 * minute;
    }
  }
  while (dateInZone(result - minute, timeZone) === date) {
    result -= minute;
  }
  return result;
}

export function msUntilNextMidnight(now: Date | number, timeZone: string): number {
  const time = instantTime(now);
  const nextDay = addDays(dateInZone(time, timeZone), 1);
  return Math.max(1, startOfDayInZone(nextDay, timeZone) - time);
}

export interface TimeZoneOption {
  value: string;
  label: string;
  searchText: string;
}

function shortOffsetName(timeZone: string, locale: string, at: number): string | undefined {
  try {
    const parts = new Intl.DateTimeFormat(locale, {
      timeZone,
      timeZoneName: "shortOffset",
    }).formatToParts(at);
    return parts.find((part) => part.type === "timeZoneName")?.value;
  } catch {
    return undefined;
  }
}

const optionsCache = new Map<string, TimeZoneOption[]>();

/** The zones offered in forms, sorted for the language, each labelled with its offset. */
export function timeZoneOptions(locale: string, currentValue?: string | null): TimeZoneOption[] {
  const cacheKey = `${locale}\u0000${currentValue ?? ""}`;
  const cached = optionsCache.get(cacheKey);
  if (cached) return cached;

  const zones = timeZoneList();
  if (currentValue && !zones.includes(currentValue)) zones.push(currentValue);
  const collator = new Intl.Collator(locale);
  zones.sort(collator.compare);
  const now = Date.now();
  const options = zones.map((zone) => {
    const name = zone.replaceAll("_", " ");
    const offset = shortOffsetName(zone, locale, now);
    return { value: zone, label: offset ? `${name} (${offset})` : name, searchText: name };
  });
  optionsCache.set(cacheKey, options);
  return options;
}
