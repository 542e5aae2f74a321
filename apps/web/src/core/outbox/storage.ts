import type { QuillmoorDatabase } from "../storage/database";
import { ownedBy } from "./types";
import type {
  EntryChanges,
  EntryStatus,
  NewOutboxEntry,
  OutboxEntry,
  OutboxStorage,
  OwnerFilter,
} from "./types";

function freshEntry(entry: NewOutboxEntry): Omit<OutboxEntry, "seq"> {
  return { ...entry, status: "pending", attempts: 0, error: null };
}

/**
 * The outbox table of the local database. `open` is asked for the connection
 * on every operation, so a connection closed for another page's newer schema
 * is replaced by a fresh one.
 */
export function createDatabaseStorage(open: () => Promise<QuillmoorDatabase>): OutboxStorage {
  /** Entries of one status and owner in queue order, at most `limit`. */
  async function byStatus(
    status: EntryStatus,
    owner: OwnerFilter,
    limit = Number.POSITIVE_INFINITY,
  ): Promise<OutboxEntry[]> {
    const db = await open();
    if (owner === undefined) {
      // Index order is by status, then by primary key: queue order.
      return db.getAllFromIndex(
        "outbox",
        "status",
        status,
        Number.isFinite(limit) ? limit : undefined,
      );
    }
    const found: OutboxEntry[] = [];
    let cursor = await db.transaction("outbox").store.index("status").openCursor(status);
    while (cursor && found.length < limit) {
      if (ownedBy(cursor.value, owner)) found.push(cursor.value);
      cursor = await cursor.continue();
    }
    return found;
  }

  return {
    async add(entry) {
      const db = await open();
      const record = freshEntry(entry);
      // The key path fills `seq` in; the record is stored without one.
      const seq = await db.add("outbox", record as OutboxEntry);
      return { ...record, seq };
    },
    pending: (limit, owner) => byStatus("pending", owner, limit),
    failed: (owner) => byStatus("failed", owner),
    async countPending(owner) {
      if (owner !== undefined) return (await byStatus("pending", owner)).length;
      const db = await open();
      return db.countFromIndex("outbox", "status", "pending");
    },
    async countOthers(owner) {
      const db = await open();
      return (await db.getAll("outbox")).filter((entry) => !ownedBy(entry, owner)).length;
    },
    async countAll() {
      const db = await open();
      return db.count("outbox");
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
  const byStatus = (status: EntryStatus, owner: OwnerFilter) =>
    [...rows.values()]
      .filter((entry) => entry.status === status && ownedBy(entry, owner))
      .sort((a, b) => a.seq - b.seq)
      .map((entry) => structuredClone(entry));
  return {
    add(entry) {
      const stored: OutboxEntry = { ...structuredClone(freshEntry(entry)), seq: nextSeq++ };
      rows.set(stored.seq, stored);
      return Promise.resolve(structuredClone(stored));
    },
    pending: (limit, owner) => Promise.resolve(byStatus("pending", owner).slice(0, limit)),
    failed: (owner) => Promise.resolve(byStatus("failed", owner)),
    countPending: (owner) => Promise.resolve(byStatus("pending", owner).length),
    countOthers: (owner) =>
      Promise.resolve([...rows.values()].filter((entry) => !ownedBy(entry, owner)).length),
    countAll: () => Promise.resolve(rows.size),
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
      // Asked again each time: after another page's schema change the
      // connection is a new one.
      () => createDatabaseStorage(open),
      () => {
        warn(storageFallbackWarning);
        return createMemoryStorage();
      },
    ));
  return {
    add: async (entry) => (await storage()).add(entry),
    pending: async (limit, owner) => (await storage()).pending(limit, owner),
    failed: async (owner) => (await storage()).failed(owner),
    countPending: async (owner) => (await storage()).countPending(owner),
    countOthers: async (owner) => (await storage()).countOthers(owner),
    countAll: async () => (await storage()).countAll(),
    update: async (seq, changes) => (await storage()).update(seq, changes),
    remove: async (seqs) => (await storage()).remove(seqs),
    clear: async () => (await storage()).clear(),
  };
}
