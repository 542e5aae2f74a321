import { must } from "./must.testing";
import "fake-indexeddb/auto";
import { IDBFactory } from "fake-indexeddb";
import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  getDatabase,
  openQuillmoorDatabase,
  readKv,
  wipeLocalData,
  writeKv,
} from "../storage/database";
import { createIdMaker } from "./newId";
import {
  createDatabaseStorage,
  createFallbackStorage,
  createMemoryStorage,
  storageFallbackWarning,
} from "./storage";
import type { NewOutboxEntry, OutboxStorage } from "./types";

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
});

function entry(id: string): NewOutboxEntry {
  return {
    mutation_id: id,
    method: "PUT",
    path: `/todo/todos/${id}`,
    body: { title: id },
    client_time: "2026-12-01T09:00:00.000Z",
    label: "To-do list",
    invalidate: [["todo"]],
  };
}

describe.each([
  ["database", () => createDatabaseStorage(openQuillmoorDatabase)],
  ["memory", () => createMemoryStorage()],
] as [string, () => OutboxStorage][])("%s storage", (_name, make) => {
  it("keeps queue order, statuses and counts, and never reuses a position", async () => {
    const storage = make();
    const a = await storage.add(entry("a"));
    const b = await storage.add(entry("b"));
    const c = await storage.add(entry("c"));
    expect(a).toMatchObject({ status: "pending", attempts: 0, error: null });
    expect(b.seq).toBeGreaterThan(a.seq);

    await storage.update(a.seq, {
      status: "failed",
      attempts: 1,
      error: { status: 409, code: "conflict", problem: null },
    });
    expect((await storage.pending(10)).map((e) => e.mutation_id)).toEqual(["b", "c"]);
    expect((await storage.pending(1)).map((e) => e.mutation_id)).toEqual(["b"]);
    expect((await storage.failed()).map((e) => [e.mutation_id, e.error?.code])).toEqual([
      ["a", "conflict"],
    ]);
    expect(await storage.countPending()).toBe(2);
    expect(await storage.countAll()).toBe(3);
    expect(await storage.update(999, { attempts: 3 })).toBeUndefined();

    await storage.remove([c.seq]);
    const d = await storage.add(entry("d"));
    expect(d.seq).toBeGreaterThan(c.seq);
    expect((await storage.pending(10)).map((e) => e.mutation_id)).toEqual(["b", "d"]);

    await storage.clear();
    expect(await storage.countPending()).toBe(0);
    expect(await storage.failed()).toEqual([]);
  });

  it("hands out copies: changing a read entry changes nothing stored", async () => {
    const storage = make();
    const added = await storage.add(entry("a"));
    (added.body as { title: string }).title = "changed";
    const [read] = await storage.pending(1);
    must(read).invalidate.push(["other"]);
    expect((await storage.pending(1))[0]).toMatchObject({
      body: { title: "a" },
      invalidate: [["todo"]],
    });
  });
});

describe("fallback storage", () => {
  it("keeps the queue in memory with a warning when the database cannot be opened", async () => {
    const warn = vi.fn();
    const storage = createFallbackStorage(() => Promise.reject(new Error("blocked")), warn);
    await storage.add(entry("a"));
    await storage.add(entry("b"));
    expect((await storage.pending(10)).map((e) => e.seq)).toEqual([1, 2]);
    expect(warn).toHaveBeenCalledExactlyOnceWith(storageFallbackWarning);
  });

  it("uses the database, and a new connection once another page's schema change closed it", async () => {
    const storage = createFallbackStorage(getDatabase, vi.fn());
    await storage.add(entry("a"));
    // Deleting the database closes this page's connection (a version change).
    await new Promise((resolve, reject) => {
      const request = indexedDB.deleteDatabase("quillmoor");
      request.onsuccess = resolve;
      request.onerror = reject;
    });
    await storage.add(entry("b"));
    expect((await storage.pending(10)).map((e) => e.mutation_id)).toEqual(["b"]);
    const db = await openQuillmoorDatabase();
    expect((await db.getAll("outbox")).map((e) => e.mutation_id)).toEqual(["b"]);
    db.close();
  });
});

describe("newId", () => {
  const pattern = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  const counterOf = (id: string) => parseInt(id.slice(15, 18), 16);

  it("puts the millisecond time first, then version 7 and the variant", () => {
    const id = createIdMaker(
      () => 0x0190a1b2c3d4,
      () => new Uint8Array(10).fill(0xff),
    )();
    expect(id).toMatch(pattern);
    expect(id.slice(0, 13)).toBe("0190a1b2-c3d4");
    // A new millisecond starts the counter below 2048 even with all random bits set.
    expect(counterOf(id)).toBe(0x7ff);
    expect(id.slice(19)).toBe("bfff-ffffffffffff");
  });

  it("counts up within one millisecond, wrapping at 4096, and starts afresh on the next", () => {
    let time = 1_700_000_000_000;
    let fill = 0xff;
    const make = createIdMaker(
      () => time,
      () => new Uint8Array(10).fill(fill),
    );
    const counters = Array.from({ length: 2050 }, () => counterOf(make()));
    expect(counters.slice(0, 3)).toEqual([2047, 2048, 2049]);
    expect(counters.slice(2047, 2050)).toEqual([4094, 4095, 0]);
    time += 1;
    fill = 0x01;
    expect(counterOf(make())).toBe(0x101);
  });

  it("makes distinct, lower-case ids with the real random source", () => {
    const make = createIdMaker();
    const ids = new Set(Array.from({ length: 1000 }, make));
    expect(ids.size).toBe(1000);
    for (const id of ids) expect(id).toMatch(pattern);
  });
});

describe("local database", () => {
  it("wiping empties the queue and the key-value table", async () => {
    await writeKv("sync.changes.cursor", "2026-12-01T09:00:00Z");
    await createDatabaseStorage(getDatabase).add(entry("a"));
    expect(await readKv("sync.changes.cursor")).toBe("2026-12-01T09:00:00Z");
    await wipeLocalData();
    expect(await readKv("sync.changes.cursor")).toBeUndefined();
    expect(await createDatabaseStorage(getDatabase).countPending()).toBe(0);
  });
});
