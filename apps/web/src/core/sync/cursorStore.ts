import type { CursorStore } from "./feed";
import type { TextStore } from "./persistCache";

export const cursorKey = "sync.changes.cursor";

/**
 * The feed's cursor for this page. The stored value is where a page starts;
 * from then on the page follows its own position. The windows of the app
 * share the database, and a window pulls right after each of its own writes:
 * were the stored cursor read back every time, that window would move it past
 * its write and the other windows would never be handed the change.
 * A failed write is ignored; a failed read falls back to the last value set.
 */
export function createCursorStore(store: TextStore): CursorStore {
  let current: string | null | undefined;
  return {
    async get() {
      if (current !== undefined) return current;
      try {
        current = (await store.read(cursorKey)) ?? null;
      } catch {
        return null;
      }
      return current;
    },
    async set(cursor) {
      current = cursor;
      try {
        if (cursor === null) await store.remove(cursorKey);
        else await store.write(cursorKey, cursor);
      } catch {
        // Kept in memory; the next page start may ask for a little more than needed.
      }
    },
  };
}
