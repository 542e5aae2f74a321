// The sessions list: entries grouped by date, in the order of the log.
import type { StudyLogEntry } from "./types";

export interface DateGroup {
  date: string;
  entries: StudyLogEntry[];
}

/** One group per date, in the order each date first appears; an entry joins its date's group. */
export function groupsByDate(entries: readonly StudyLogEntry[]): DateGroup[] {
  const groups = new Map<string, StudyLogEntry[]>();
  for (const e of entries) {
    const group = groups.get(e.date);
    if (group) group.push(e);
    else groups.set(e.date, [e]);
  }
  return [...groups].map(([date, list]) => ({ date, entries: list }));
}
