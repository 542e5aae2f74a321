import {
  addDays,
  earlierDate,
  firstDayOfMonth,
  lastDayOfMonth,
  monthKeyOf,
} from "../../../core/time/localDate";
import type { EntryRecord, HabitRecord } from "./records";
import { buildHabitViews, type HabitView } from "./projection";

export const habitQueryKeys = {
  all: ["habits"] as const,
  list: ["habits", "list"] as const,
  entriesAll: ["habits", "entries"] as const,
  entries: (from: string) => ["habits", "entries", from] as const,
};

export const entryPageLimit = 200;
export const entryWindowDays = 400;

export interface EntriesRange {
  /** The query's key date: the first day of the earliest tracked month, at most today's month. */
  from: string;
  /** Today. */
  to: string;
  /** The fetch reaches to the end of today's month, so the month view has all its ticks. */
  fetchTo: string;
}

export function entriesRange(habits: readonly HabitRecord[], today: string): EntriesRange {
  const starts = habits
    .filter((habit) => habit.waiting_since === null)
    .map((habit) => habit.start_date)
    .sort();
  const earliest = starts[0];
  // A habit that only starts later still reads from the first of today's month,
  // so the key stays put through the month instead of moving every day.
  const from =
    earliest === undefined ? today : firstDayOfMonth(monthKeyOf(earlierDate(earliest, today)));
  return { from, to: today, fetchTo: lastDayOfMonth(monthKeyOf(today)) };
}

/** Inclusive windows of at most 400 days covering from … to. */
export function entryWindows(from: string, to: string): { from: string; to: string }[] {
  const windows: { from: string; to: string }[] = [];
  for (let start = from; start <= to;) {
    const end = earlierDate(addDays(start, entryWindowDays - 1), to);
    windows.push({ from: start, to: end });
    start = addDays(end, 1);
  }
  return windows;
}

export type CombinedStatus = "pending" | "error" | "success";

interface QueryState<T> {
  data: T | undefined;
  isError: boolean;
}

export function combinedStatus(
  list: QueryState<unknown>,
  entries: QueryState<unknown>,
): CombinedStatus {
  if (
    (list.isError && list.data === undefined) ||
    (entries.isError && entries.data === undefined)
  ) {
    return "error";
  }
  return list.data !== undefined && entries.data !== undefined ? "success" : "pending";
}

export interface SplitViews {
  tracked: HabitView[];
  waiting: HabitView[];
}

export function splitViews(views: readonly HabitView[]): SplitViews {
  return {
    tracked: views.filter((view) => view.resource.waiting_since === null),
    waiting: views.filter((view) => view.resource.waiting_since !== null),
  };
}

/**
 * Keeps the views of the last build so habits whose record and entries did
 * not change keep their view object.
 */
export function createViewBuilder(): (
  habits: readonly HabitRecord[],
  entries: readonly EntryRecord[],
) => HabitView[] {
  let previous = new Map<string, HabitView>();
  return (habits, entries) => {
    const views = buildHabitViews(habits, entries, previous);
    previous = new Map(views.map((view) => [view.id, view]));
    return views;
  };
}
