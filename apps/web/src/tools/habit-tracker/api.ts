// The habit reads over the service client; the writes are in writes.ts.
import type { ApiClient } from "../../core/api/client";
import { entryPageLimit, entryWindows, type EntriesRange } from "./model/reads";
import type { EntryRecord, HabitRecord } from "./model/records";

interface Page<T> {
  data?: T[];
  meta?: { next_cursor?: string | null };
}

export async function fetchHabitList(api: ApiClient, signal?: AbortSignal): Promise<HabitRecord[]> {
  const answer = await api.get<Page<HabitRecord>>("/habits", signal ? { signal } : {});
  return (answer?.data ?? []).filter((habit) => habit.deleted_at == null);
}

/** Every entry in the range, window by window and page by page; a repeat replaces its copy. */
export async function fetchEntries(
  api: ApiClient,
  range: Pick<EntriesRange, "from" | "fetchTo">,
  signal?: AbortSignal,
): Promise<EntryRecord[]> {
  const byId = new Map<string, EntryRecord>();
  for (const window of entryWindows(range.from, range.fetchTo)) {
    let cursor: string | null | undefined;
    do {
      const answer = await api.get<Page<EntryRecord>>("/habit-entries", {
        query: {
          from: window.from,
          to: window.to,
          limit: entryPageLimit,
          cursor: cursor ?? undefined,
        },
        ...(signal ? { signal } : {}),
      });
      for (const entry of answer?.data ?? []) byId.set(entry.id, entry);
      const next = answer?.meta?.next_cursor;
      // A cursor that does not move would loop for ever.
      cursor = next && next !== cursor ? next : null;
    } while (cursor);
  }
  return [...byId.values()];
}
