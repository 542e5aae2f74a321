import type { QuillmoorDatabase } from "../storage/database";
import type { EntryChanges, NewOutboxEntry, OutboxEntry, OutboxStorage } from "./types";

function freshEntry(entry: NewOutboxEntry): Omit<OutboxEntry, "seq"> {
  return { ...entry, status: "pending", attempts: 0, error: null };
}

/** The outbox table of the local database. */
export function createDatabaseStorage(open: () => Promise<QuillmoorDatabase>): OutboxStorage {
  return {
    async add(entry) {
      const db = await open();
      const record = freshEntry(entry);
      // The key path fills `seq` in; the record is stored without one.
      const seq = await db.add("outbox", record as OutboxEntry);
      return { ...record, seq };
    },
    async pending(limit) {
      const db = await open();
      // Index order is by status, then by primary key: queue order.
      return db.getAllFromIndex("outbox", "status", "pending", limit);
    },
    async failed() {
      const db = await open();
      return db.getAllFromIndex("outbox", "status", "failed");
    },
    async countPending() {
      const db = await open();
      return db.countFromIndex("outbox", "status", "pending");
    },
    async update(seq, changes) {
      const db = await open();
      const tx = db.transaction("outbox", "readwrite");
      const current = await tx.store.get(seq);
      if (!current) {
        await tx.done;
        return undefined;
      }
      const next: OutboxEntry = { ...current, ...changes, seq };
      await tx.store.put(next);
      await tx.done;
      return next;
    },
    async remove(seqs) {
      if (seqs.length === 0) return;
      const db = await open();
      const tx = db.transaction("outbox", "readwrite");
      await Promise.all([...seqs.map((seq) => tx.store.delete(seq)), tx.done]);
    },
    async clear() {
      const db = await open();
      await db.clear("outbox");
    },
  };
}

/** Keeps the queue for the page's lifetime only; hands out copies, never its own records. */
export function createMemoryStorage(): OutboxStorage {
  const rows = new Map<number, OutboxEntry>();
  let nextSeq = 1;
  const byStatus = (status: OutboxEntry["status"]) =>
    [...rows.values()]
      .filter((entry) => entry.status === status)
      .sort((a, b) => a.seq - b.seq)
      .map((entry) => structuredClone(entry));
  return {
    add(entry) {
      const stored: OutboxEntry = { ...structuredClone(freshEntry(entry)), seq: nextSeq++ };
      rows.set(stored.seq, stored);
      return Promise.resolve(structuredClone(stored));
    },
    pending: (limit) => Promise.resolve(byStatus("pending").slice(0, limit)),
    failed: () => Promise.resolve(byStatus("failed")),
    countPending: () =>
      Promise.resolve([...rows.values()].filter((entry) => entry.status === "pending").length),
    update(seq, changes: EntryChanges) {
      const current = rows.get(seq);
      if (!current) return Promise.resolve(undefined);
      const next: OutboxEntry = { ...current, ...structuredClone(changes), seq };
      rows.set(seq, next);
      return Promise.resolve(structuredClone(next));
    },
    remove(seqs) {
      for (const seq of seqs) rows.delete(seq);
      return Promise.resolve();
    },
    clear() {
      rows.clear();
      return Promise.resolve();
    },
  };
}

export const storageFallbackWarning =
  "Offline storage unavailable, changes are kept in memory only.";

/**
 * The database storage, opened on first use; when the database cannot be
 * opened, the memory storage takes over for the rest of the page's life.
 */
export function createFallbackStorage(
  open: () => Promise<QuillmoorDatabase>,
  warn: (message: string) => void = (message) => console.warn(message),
): OutboxStorage {
  let chosen: Promise<OutboxStorage> | undefined;
  const storage = (): Promise<OutboxStorage> =>
    (chosen ??= open().then(
      (db) => createDatabaseStorage(() => Promise.resolve(db)),
      () => {
        warn(storageFallbackWarning);
        return createMemoryStorage();
      },
    ));
  return {
    add: async (entry) => (await storage()).add(entry),
    pending: async (limit) => (await storage()).pending(limit),
    failed: async () => (await storage()).failed(),
    countPending: async () => (await storage()).countPending(),
    update: async (seq, changes) => (await storage()).update(seq, changes),
    remove: async (seqs) => (await storage()).remove(seqs),
    clear: async () => (await storage()).clear(),
  };
}
