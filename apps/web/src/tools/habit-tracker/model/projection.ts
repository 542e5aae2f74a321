import type { ArchivePeriodRecord, EntryRecord, HabitRecord, ScheduleRecord } from "./records";
import { knownIcon, type HabitIconKey } from "./records";
import {
  entryKey,
  type DomainArchivePeriod,
  type DomainEntry,
  type DomainSchedule,
  type HabitDomain,
} from "./periods";

/** What the arithmetic needs of a habit, from its records. */
export interface DomainSource {
  id: string;
  name: string;
  start_date: string;
  schedules: readonly ScheduleSource[];
  archive_periods: readonly ArchivePeriodSource[];
}

type ScheduleSource = Pick<ScheduleRecord, "frequency" | "target" | "effective_from"> & {
  deleted_at?: string | null;
};
type ArchivePeriodSource = Pick<ArchivePeriodRecord, "archived_from" | "restored_from"> & {
  deleted_at?: string | null;
};

export type EntrySource = Pick<EntryRecord, "period_type" | "period_start"> & { value: unknown };

export function projectHabit(habit: DomainSource, entries: readonly EntrySource[]): HabitDomain {
  const schedules: DomainSchedule[] = habit.schedules
    .filter((schedule) => schedule.deleted_at == null)
    .map((schedule) => ({
      frequency: schedule.frequency,
      target: schedule.target,
      effectiveFrom: schedule.effective_from,
    }))
    .sort((a, b) => compareText(a.effectiveFrom, b.effectiveFrom));
  const archivePeriods: DomainArchivePeriod[] = habit.archive_periods
    .filter((period) => period.deleted_at == null)
    .map((period) => ({ archivedFrom: period.archived_from, restoredFrom: period.restored_from }));
  const domainEntries: DomainEntry[] = entries.map((entry) => ({
    periodType: entry.period_type,
    periodStart: entry.period_start,
    value: entry.value,
  }));
  const entryIndex = new Map<string, unknown>();
  for (const entry of domainEntries) {
    entryIndex.set(entryKey(entry.periodType, entry.periodStart), entry.value);
  }
  return {
    id: habit.id,
    name: habit.name,
    startDate: habit.start_date,
    schedules,
    archivePeriods,
    entries: domainEntries,
    entryIndex,
  };
}

export function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** What the screens hold for one habit. */
export interface HabitView {
  id: string;
  name: string;
  icon: HabitIconKey | null;
  sortOrder: number;
  resource: HabitRecord;
  domain: HabitDomain;
  entries: readonly EntryRecord[];
}

/** Lists order: sort_order, then created_at, then id. */
export function compareHabits(
  a: Pick<HabitRecord, "sort_order" | "created_at" | "id">,
  b: Pick<HabitRecord, "sort_order" | "created_at" | "id">,
): number {
  return (
    a.sort_order - b.sort_order ||
    compareText(a.created_at, b.created_at) ||
    compareText(a.id, b.id)
  );
}

export function sortHabits<T extends Pick<HabitRecord, "sort_order" | "created_at" | "id">>(
  habits: readonly T[],
): T[] {
  return [...habits].sort(compareHabits);
}

export function groupEntriesByHabit(entries: readonly EntryRecord[]): Map<string, EntryRecord[]> {
  const byHabit = new Map<string, EntryRecord[]>();
  for (const entry of entries) {
    const list = byHabit.get(entry.habit_id);
    if (list) list.push(entry);
    else byHabit.set(entry.habit_id, [entry]);
  }
  return byHabit;
}

function sameEntries(a: readonly EntryRecord[], b: readonly EntryRecord[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry === b[index]);
}

const noEntries: readonly EntryRecord[] = [];

/**
 * Builds the ordered views, reusing a previous view when neither the habit's
 * record object nor its entry list changed, so the month model and streaks of
 * untouched habits are not computed again.
 */
export function buildHabitViews(
  habits: readonly HabitRecord[],
  entries: readonly EntryRecord[],
  previous: ReadonlyMap<string, HabitView> = new Map(),
): HabitView[] {
  const byHabit = groupEntriesByHabit(entries);
  return sortHabits(habits.filter((habit) => habit.deleted_at == null)).map((habit) => {
    const habitEntries = byHabit.get(habit.id) ?? noEntries;
    const before = previous.get(habit.id);
    if (before && before.resource === habit && sameEntries(before.entries, habitEntries)) {
      return before;
    }
    return {
      id: habit.id,
      name: habit.name,
      icon: knownIcon(habit.icon),
      sortOrder: habit.sort_order,
      resource: habit,
      domain: projectHabit(habit, habitEntries),
      entries: habitEntries,
    };
  });
}
