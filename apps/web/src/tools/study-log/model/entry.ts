// The entry dialog and the weekly goal dialog: checks and the start instant.
import { zoneOffset } from "../../../core/time/zones";
import { parseLocalDate } from "../../../core/time/localDate";

export const maxEntryMinutes = 720;
export const reviewLimit = 2000;
export const subjectLimit = 80;
export const topicLimit = 120;
/** How far past now a session may end in the dialog. */
export const futureAllowanceMs = 60_000;

/**
 * A wall time in a zone as an instant: the time read as UTC, corrected once
 * by the zone's offset at that moment.
 */
export function wallTimeToInstant(date: string, time: string, timeZone: string): number {
  const { year, month, day } = parseLocalDate(date);
  const [hour = 0, minute = 0] = time.split(":").map(Number);
  const naive = Date.UTC(year, month - 1, day, hour, minute);
  return naive - zoneOffset(naive - zoneOffset(naive, timeZone), timeZone);
}

/** Minutes typed as a whole number from 1 to 720, else null. */
export function entryMinutes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const minutes = Number(trimmed);
  return minutes >= 1 && minutes <= maxEntryMinutes ? minutes : null;
}

export interface EntryForm {
  date: string;
  time: string;
  minutes: string;
}

export interface EntryCheck {
  startedAt: number | null;
  minutes: number | null;
  error: "minutes" | "future" | null;
}

/** Checks the dialog: a cleared day is today, a cleared time 00:00. */
export function checkEntry(
  form: EntryForm,
  today: string,
  timeZone: string,
  now: number,
): EntryCheck {
  const minutes = entryMinutes(form.minutes);
  const startedAt = wallTimeToInstant(form.date || today, form.time || "00:00", timeZone);
  if (minutes === null) return { startedAt, minutes, error: "minutes" };
  if (startedAt + minutes * 60_000 > now + futureAllowanceMs) {
    return { startedAt, minutes, error: "future" };
  }
  return { startedAt, minutes, error: null };
}

/** Hours per week from 0.5 to 100 in steps of 0.5 (a comma counts as the point) as minutes. */
export function goalMinutes(text: string): number | null {
  const trimmed = text.trim().replace(",", ".");
  if (!/^\d+(\.\d+)?$/.test(trimmed)) return null;
  const hours = Number(trimmed);
  if (hours < 0.5 || hours > 100 || !Number.isInteger(hours * 2)) return null;
  return Math.round(hours * 60);
}
