// Rows of the habit tables that the change feed brings in reach the habit
// queries through the app's own merge handler: patched where the cached
// records can take them, loaded again where they cannot.
import { QueryObserver, type QueryKey } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { createAppSyncHandlers } from "../../core/sync/appHandlers";
import type { ChangesByTable } from "../../core/sync/feed";
import { createAppQueryClient } from "../../core/sync/queryClient";
import { habitQueryKeys } from "./model/reads";
import type {
  ArchivePeriodRecord,
  EntryRecord,
  HabitRecord,
  ScheduleRecord,
} from "./model/records";

const at = "2026-03-10T08:00:00.000Z";
const later = "2026-03-10T09:30:00.000Z";

const schedule: ScheduleRecord = {
  id: "s-walk",
  habit_id: "walk",
  frequency: "daily",
  target: 1,
  effective_from: "2026-03-01",
  created_at: at,
  updated_at: at,
  deleted_at: null,
};

const period: ArchivePeriodRecord = {
  id: "p-read",
  habit_id: "read",
  archived_from: "2026-03-10",
  restored_from: null,
  created_at: at,
  updated_at: at,
  deleted_at: null,
};

function habit(id: string, sortOrder: number, extra: Partial<HabitRecord> = {}): HabitRecord {
  return {
    id,
    name: id,
    icon: null,
    start_date: "2026-03-01",
    waiting_since: null,
    settled_at: null,
    sort_order: sortOrder,
    schedules: [],
    archive_periods: [],
    created_at: at,
    updated_at: at,
    deleted_at: null,
    ...extra,
  };
}

const walk = habit("walk", 0, { schedules: [schedule] });
const read = habit("read", 1, { archive_periods: [period] });
const list = [walk, read];

function entry(id: string, habitId: string, start: string, value: number): EntryRecord {
  return {
    id,
    habit_id: habitId,
    period_type: "day",
    period_start: start,
    value,
    created_at: at,
    updated_at: at,
  };
}

const walked = entry("e1", "walk", "2026-03-09", 1);
const readMarch = entry("e2", "read", "2026-03-09", 1);
const walkedFebruary = entry("e0", "walk", "2026-02-27", 1);
const marchEntries = [walked, readMarch];
const februaryEntries = [walkedFebruary, walked, readMarch];
const unticked = { ...walked, value: 0, updated_at: later };

/** A habit row as the feed sends it: the habit's own columns, without its schedules or periods. */
function habitRow(record: HabitRecord, extra: Record<string, unknown> = {}) {
  const row: Record<string, unknown> = { ...record, ...extra };
  delete row.schedules;
  delete row.archive_periods;
  return row;
}

/** What the service would answer once a query loads again. */
const reloaded: Record<string, unknown> = {
  [JSON.stringify(habitQueryKeys.list)]: [habit("reloaded", 0)],
  [JSON.stringify(habitQueryKeys.entries("2026-03-01"))]: [entry("r1", "walk", "2026-03-01", 1)],
  [JSON.stringify(habitQueryKeys.entries("2026-02-01"))]: [entry("r0", "walk", "2026-02-01", 1)],
};

function watchedCache() {
  const queryClient = createAppQueryClient();
  const loads: string[] = [];
  const watch = (queryKey: QueryKey, data: unknown) => {
    queryClient.setQueryData(queryKey, data);
    const observer = new QueryObserver(queryClient, {
      queryKey,
      queryFn: () => {
        loads.push(JSON.stringify(queryKey));
        return reloaded[JSON.stringify(queryKey)];
      },
    });
    observer.subscribe(() => undefined);
  };
  watch(habitQueryKeys.list, list);
  watch(habitQueryKeys.entries("2026-03-01"), marchEntries);
  watch(habitQueryKeys.entries("2026-02-01"), februaryEntries);
  const handlers = createAppSyncHandlers({
    queryClient,
    showToast: () => undefined,
    fetchAccount: () => Promise.resolve(null),
  });
  const merge = (changes: ChangesByTable) => Promise.resolve(handlers.onChanges?.(changes));
  return { queryClient, loads, merge };
}

const listKey = JSON.stringify(habitQueryKeys.list);
const marchKey = JSON.stringify(habitQueryKeys.entries("2026-03-01"));
const februaryKey = JSON.stringify(habitQueryKeys.entries("2026-02-01"));
const unchanged = { list, march: marchEntries, february: februaryEntries };

describe("habit rows from the change feed", () => {
  it.each<{
    name: string;
    changes: ChangesByTable;
    /** The cached data afterwards, by query; a reloaded query holds the service's answer. */
    after: { list: unknown; march: unknown; february: unknown };
    loads: string[];
  }>([
    {
      name: "a changed tick is patched into every entries query that holds it",
      changes: { habit_entries: [{ ...unticked, deleted_at: null }] },
      after: {
        list,
        march: [unticked, readMarch],
        february: [walkedFebruary, unticked, readMarch],
      },
      loads: [],
    },
    {
      name: "a new tick loads the entries again and leaves the list alone",
      changes: { habit_entries: [{ ...entry("e9", "walk", "2026-03-10", 1), deleted_at: null }] },
      after: { list, march: reloaded[marchKey], february: reloaded[februaryKey] },
      loads: [februaryKey, marchKey],
    },
    {
      name: "a habit deleted elsewhere leaves the list without a reload",
      changes: { habits: [habitRow(read, { updated_at: later, deleted_at: later })] },
      after: { ...unchanged, list: [walk] },
      loads: [],
    },
    {
      name: "a habit renamed elsewhere loads the list, since its row lacks the schedules",
      changes: { habits: [habitRow(walk, { name: "stroll", updated_at: later })] },
      after: { ...unchanged, list: reloaded[listKey] },
      loads: [listKey],
    },
    {
      name: "a habit made elsewhere loads the list",
      changes: { habits: [habitRow(habit("new", 2))] },
      after: { ...unchanged, list: reloaded[listKey] },
      loads: [listKey],
    },
    {
      name: "a changed schedule loads the list",
      changes: {
        habit_schedules: [{ ...schedule, frequency: "weekly", target: 3, updated_at: later }],
      },
      after: { ...unchanged, list: reloaded[listKey] },
      loads: [listKey],
    },
    {
      // Restoring on the day of archiving deletes the period: the habit is no
      // longer archived, and the list must learn it.
      name: "an archive period deleted elsewhere loads the list",
      changes: { habit_archive_periods: [{ ...period, updated_at: later, deleted_at: later }] },
      after: { ...unchanged, list: reloaded[listKey] },
      loads: [listKey],
    },
    {
      name: "an archive period ended elsewhere loads the list",
      changes: {
        habit_archive_periods: [{ ...period, restored_from: "2026-03-12", updated_at: later }],
      },
      after: { ...unchanged, list: reloaded[listKey] },
      loads: [listKey],
    },
  ])("$name", async ({ changes, after, loads: expectedLoads }) => {
    const { queryClient, loads, merge } = watchedCache();
    await merge(changes);
    expect({
      list: queryClient.getQueryData(habitQueryKeys.list),
      march: queryClient.getQueryData(habitQueryKeys.entries("2026-03-01")),
      february: queryClient.getQueryData(habitQueryKeys.entries("2026-02-01")),
    }).toEqual(after);
    expect(loads.sort()).toEqual(expectedLoads);
  });
});
