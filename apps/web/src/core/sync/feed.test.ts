import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/errors";
import { createCursorStore, cursorKey } from "./cursorStore";
import { bootstrapCursor, createChangeFeed, maxPagesPerPull } from "./feed";
import type { ChangeFeedSettings, ChangePage, ChangesByTable } from "./feed";

const t = (minute: number) => new Date(Date.UTC(2026, 11, 1, 9, minute)).toISOString();

function page(rows: Record<string, unknown[]>, nextSince: string, hasMore = false): ChangePage {
  return { data: rows, meta: { next_since: nextSince, has_more: hasMore } };
}

/** A feed over a scripted service and a cursor kept in memory. */
function harness(
  script: (since: string, call: number) => ChangePage | Promise<ChangePage>,
  cursor: string | null = t(0),
) {
  const asked: string[] = [];
  const applied: ChangesByTable[] = [];
  let stored = cursor;
  let time = 1_000_000;
  const settings: ChangeFeedSettings = {
    fetchPage: async (since) => {
      asked.push(since);
      return script(since, asked.length);
    },
    cursor: {
      get: () => Promise.resolve(stored),
      set: (next) => {
        stored = next;
        return Promise.resolve();
      },
    },
    apply: (changes) => void applied.push(changes),
    now: () => time,
  };
  return {
    settings,
    asked,
    applied,
    cursor: () => stored,
    advance: (ms: number) => void (time += ms),
    feed: (extra: Partial<ChangeFeedSettings> = {}) => createChangeFeed({ ...settings, ...extra }),
  };
}

describe("pull", () => {
  it("first learns the service's position without applying anything", async () => {
    const h = harness(() => page({ todos: [{ id: "a", updated_at: t(1) }] }, t(5)), null);
    await expect(h.feed().pull("start")).resolves.toEqual({ status: "bootstrapped" });
    expect(h.asked).toEqual([bootstrapCursor]);
    expect(h.applied).toEqual([]);
    expect(h.cursor()).toBe(t(5));
  });

  it("reads pages while they move the cursor on and merges them, the newest row winning", async () => {
    const h = harness((since) =>
      since === t(0)
        ? page(
            {
              todos: [
                { id: "a", updated_at: t(2), title: "new" },
                { id: "b", updated_at: t(1) },
              ],
            },
            t(2),
            true,
          )
        : page({ todos: [{ id: "a", updated_at: t(1), title: "old" }], todo_lists: [] }, t(3)),
    );
    const result = await h.feed().pull();
    expect(result).toEqual({
      status: "applied",
      pages: 2,
      changes: {
        todos: [
          { id: "a", updated_at: t(2), title: "new" },
          { id: "b", updated_at: t(1) },
        ],
      },
    });
    expect(h.asked).toEqual([t(0), t(2)]);
    expect(h.applied).toHaveLength(1);
    expect(h.cursor()).toBe(t(3));
  });

  it("stops when a page does not move the cursor, even if it says more follow", async () => {
    const h = harness(() => page({ todos: [{ id: "a", updated_at: t(0) }] }, t(0), true));
    await expect(h.feed().pull()).resolves.toMatchObject({ status: "applied", pages: 1 });
    expect(h.asked).toHaveLength(1);
  });

  it("reads at most 50 pages in one pull and goes on from there the next time", async () => {
    const h = harness((_since, call) =>
      page({ todos: [{ id: `r${call}`, updated_at: t(call) }] }, t(call), true),
    );
    const feed = h.feed();
    await expect(feed.pull()).resolves.toMatchObject({ status: "applied", pages: maxPagesPerPull });
    expect(h.asked).toHaveLength(maxPagesPerPull);
    expect(h.cursor()).toBe(t(maxPagesPerPull));
    await feed.pull();
    expect(h.asked[maxPagesPerPull]).toBe(t(maxPagesPerPull));
  });

  it("leaves out the echo of the device's own write but applies a later version", async () => {
    let version = t(1);
    const h = harness(() =>
      page({ habits: [{ id: "h1", updated_at: version, name: "Read" }] }, t(9)),
    );
    const feed = h.feed();
    // The answer to the device's own write, as the outbox notes it.
    feed.noteVersions({
      data: { id: "h1", updated_at: t(1), entries: [{ id: "e1", updated_at: t(1) }] },
    });
    await expect(feed.pull()).resolves.toMatchObject({ status: "applied", changes: {} });
    expect(h.applied).toEqual([]);

    version = t(12);
    await feed.pull();
    expect(h.applied).toEqual([{ habits: [{ id: "h1", updated_at: t(12), name: "Read" }] }]);
  });

  // A batch result's body: the whole board as a direct write answers it, or
  // only the versions of the rows written when the batch asked for compact
  // answers. Either keeps the feed from bringing the write back.
  it.each([
    [
      "full",
      { data: { today: "2026-12-01", todos: [{ id: "t1", updated_at: t(1), title: "A" }] } },
    ],
    ["compact", { versions: [{ id: "t1", updated_at: t(1) }] }],
  ])("knows its own write from a %s batch answer", async (_shape, body) => {
    const h = harness(() => page({ todos: [{ id: "t1", updated_at: t(1), title: "A" }] }, t(9)));
    const feed = h.feed();
    feed.noteVersions(body);
    await feed.pull();
    expect(h.applied).toEqual([]);
  });

  it("scans noted values three levels deep and forgets versions older than the cursor", () => {
    const feed = harness(() => page({}, t(0))).feed();
    // The list is level 0; the object at b is level 3, the one at c level 4.
    feed.noteVersions([
      { a: { b: { id: "level3", updated_at: t(1), c: { id: "level4", updated_at: t(1) } } } },
    ]);
    feed.noteVersions({ id: "top", updated_at: "not a time" });
    expect(feed.versions.isKnown({ id: "level3", updated_at: t(1) })).toBe(true);
    expect(feed.versions.isKnown({ id: "level4", updated_at: t(1) })).toBe(false);
    expect(feed.versions.size).toBe(1);
    feed.versions.forgetOlderThan(Date.parse(t(2)));
    expect(feed.versions.size).toBe(0);
  });

  it("keeps the cursor and pauses for sign-in when the service says the session ended", async () => {
    const onAuthRequired = vi.fn();
    const error = new ApiError({ status: 401, code: "unauthenticated" });
    const h = harness(() => Promise.reject(error));
    await expect(h.feed({ onAuthRequired }).pull()).resolves.toEqual({ status: "failed", error });
    expect(onAuthRequired).toHaveBeenCalledOnce();
    expect(h.cursor()).toBe(t(0));
  });

  it("gives up on a page that never arrives, keeping the cursor, so the next pull can run", async () => {
    vi.useFakeTimers();
    try {
      const h = harness((_since, call) =>
        call === 1 ? new Promise<ChangePage>(() => {}) : page({}, t(2)),
      );
      const feed = h.feed({ requestTimeoutMs: 30_000 });
      const first = feed.pull("manual");
      await vi.advanceTimersByTimeAsync(30_000);
      await expect(first).resolves.toMatchObject({ status: "failed" });
      expect(h.cursor()).toBe(t(0));
      await expect(feed.pull("manual")).resolves.toMatchObject({ status: "applied" });
      expect(h.cursor()).toBe(t(2));
    } finally {
      vi.useRealTimers();
    }
  });

  it("does not pause for sign-in when the session it failed for was reset meanwhile", async () => {
    let fail!: (error: unknown) => void;
    const h = harness(() => new Promise<ChangePage>((_resolve, reject) => (fail = reject)));
    const onAuthRequired = vi.fn();
    const feed = h.feed({ onAuthRequired });
    const pulling = feed.pull("manual");
    await vi.waitFor(() => expect(h.asked).toHaveLength(1));
    await feed.reset();
    fail(new ApiError({ status: 401, code: "unauthenticated" }));
    await pulling;
    expect(onAuthRequired).not.toHaveBeenCalled();
  });

  it("does not run when it may not", async () => {
    const h = harness(() => page({}, t(1)));
    await expect(h.feed({ canPull: () => false }).pull()).resolves.toEqual({ status: "skipped" });
    expect(h.asked).toEqual([]);
  });
});

describe("pull kinds", () => {
  it("skips a focus pull within 30 seconds of the last pull", async () => {
    const h = harness(() => page({}, t(1)));
    const feed = h.feed();
    await feed.pull("start");
    h.advance(10_000);
    await expect(feed.pull("focus")).resolves.toEqual({ status: "skipped" });
    expect(h.asked).toHaveLength(1);
    h.advance(20_000);
    await feed.pull("focus");
    expect(h.asked).toHaveLength(2);
  });

  it("runs once more after a running pull when a push pull came meanwhile", async () => {
    let release: () => void = () => undefined;
    const h = harness((_since, call) =>
      call === 1
        ? new Promise<ChangePage>((resolve) => (release = () => resolve(page({}, t(1)))))
        : page({ todos: [{ id: "x", updated_at: t(2) }] }, t(2)),
    );
    const feed = h.feed();
    const first = feed.pull("start");
    await vi.waitFor(() => expect(h.asked).toHaveLength(1));
    const second = feed.pull("push");
    const third = feed.pull("push");
    release();
    const results = await Promise.all([first, second, third]);
    expect(h.asked).toEqual([t(0), t(1)]);
    expect(results.every((result) => result === results[0])).toBe(true);
    expect(results[0]).toMatchObject({ status: "applied", changes: { todos: [{ id: "x" }] } });
  });

  it("applies nothing and stores nothing when reset during a pull", async () => {
    let release: () => void = () => undefined;
    const h = harness(
      () =>
        new Promise<ChangePage>(
          (resolve) =>
            (release = () => resolve(page({ todos: [{ id: "x", updated_at: t(3) }] }, t(3)))),
        ),
    );
    const feed = h.feed();
    const running = feed.pull();
    await vi.waitFor(() => expect(h.asked).toHaveLength(1));
    await feed.reset();
    release();
    await expect(running).resolves.toEqual({ status: "skipped" });
    expect(h.applied).toEqual([]);
    expect(h.cursor()).toBeNull();
  });
});

describe("cursor store", () => {
  function sharedStore(fail = false) {
    const texts = new Map<string, string>();
    return {
      texts,
      store: {
        read: (key: string) =>
          fail ? Promise.reject(new Error("gone")) : Promise.resolve(texts.get(key)),
        write: (key: string, value: string) => {
          if (fail) return Promise.reject(new Error("gone"));
          texts.set(key, value);
          return Promise.resolve();
        },
        remove: (key: string) => {
          texts.delete(key);
          return Promise.resolve();
        },
      },
    };
  }

  it("starts a page where the device stopped, then follows the page's own position", async () => {
    const shared = sharedStore();
    shared.texts.set(cursorKey, t(1));
    const first = createCursorStore(shared.store);
    const second = createCursorStore(shared.store);
    expect(await second.get()).toBe(t(1));
    // The first window pulls past its own write: the second still gets that write.
    await first.set(t(5));
    expect(await second.get()).toBe(t(1));
    expect(await createCursorStore(shared.store).get()).toBe(t(5));
    await second.set(null);
    expect(await second.get()).toBeNull();
    expect(shared.texts.has(cursorKey)).toBe(false);
  });

  it("keeps the position in memory when the database fails", async () => {
    const cursor = createCursorStore(sharedStore(true).store);
    expect(await cursor.get()).toBeNull();
    await cursor.set(t(3));
    expect(await cursor.get()).toBe(t(3));
  });
});
