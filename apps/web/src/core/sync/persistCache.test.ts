import { must } from "../outbox/must.testing";
import {
  persistQueryClientRestore,
  persistQueryClientSave,
} from "@tanstack/query-persist-client-core";
import type { PersistedClient } from "@tanstack/query-persist-client-core";
import { QueryClient, QueryObserver } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/errors";
import { markRestoredStale } from "./appCache";
import { createAppSyncHandlers, isConfirmedAccount, rejectionToast } from "./appHandlers";
import { cacheOwnerKey, watchCacheOwner } from "./cacheOwner";
import {
  cacheBuster,
  cachePersistOptions,
  createCachePersister,
  queryCacheKey,
} from "./persistCache";
import type { TextStore } from "./persistCache";
import { createAppQueryClient, shouldRetryQuery } from "./queryClient";
import type { OutboxEntry } from "../outbox/types";

function memoryStore(fail = false) {
  const texts = new Map<string, string>();
  const writes: string[] = [];
  const store: TextStore = {
    read: (key) => Promise.resolve(texts.get(key)),
    write: (key, value) => {
      if (fail) return Promise.reject(new Error("quota"));
      writes.push(value);
      texts.set(key, value);
      return Promise.resolve();
    },
    remove: (key) => {
      texts.delete(key);
      return Promise.resolve();
    },
  };
  return { store, texts, writes };
}

const config = { version: "0.1.0", mockApi: false, apiUrl: "http://127.0.0.1:8797" };

describe("persisted query cache", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date("2026-12-01T09:00:00Z") });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const client = (marker: number): PersistedClient => ({
    timestamp: marker,
    buster: "b",
    clientState: { queries: [], mutations: [] },
  });

  it("writes at most once a second, then the latest state", async () => {
    const { store, writes } = memoryStore();
    const persister = createCachePersister({ store });
    persister.persistClient(client(1));
    await vi.advanceTimersByTimeAsync(0);
    persister.persistClient(client(2));
    persister.persistClient(client(3));
    await vi.advanceTimersByTimeAsync(999);
    expect(writes.map((text) => (JSON.parse(text) as PersistedClient).timestamp)).toEqual([1]);
    await vi.advanceTimersByTimeAsync(1);
    expect(writes.map((text) => (JSON.parse(text) as PersistedClient).timestamp)).toEqual([1, 3]);
  });

  it("drops a failed write and reads nothing unreadable", async () => {
    const failing = memoryStore(true);
    const persister = createCachePersister({ store: failing.store });
    persister.persistClient(client(1));
    await vi.advanceTimersByTimeAsync(0);
    await expect(persister.idle()).resolves.toBeUndefined();

    const broken = memoryStore();
    broken.texts.set(queryCacheKey, "{not json");
    await expect(
      createCachePersister({ store: broken.store }).restoreClient(),
    ).resolves.toBeUndefined();
  });

  it("keeps only successful queries that allow it, and throws away old or foreign caches", async () => {
    const { store, texts } = memoryStore();
    const persister = createCachePersister({ store });
    const source = new QueryClient();
    source.setQueryData(["todo"], { lists: [] });
    await source.fetchQuery({
      queryKey: ["privacy", "export"],
      queryFn: () => ({ url: "secret" }),
      meta: { persist: false },
    });
    await persistQueryClientSave({
      ...cachePersistOptions(persister, config),
      queryClient: source,
    });
    await vi.advanceTimersByTimeAsync(0);
    const saved = JSON.parse(must(texts.get(queryCacheKey))) as PersistedClient;
    expect(saved.buster).toBe("0.1.0:2026-10-29:http://127.0.0.1:8797");
    expect(saved.clientState.queries.map((q) => q.queryKey)).toEqual([["todo"]]);

    const restore = async (options: { buster?: string; advance?: number }) => {
      vi.setSystemTime(saved.timestamp + (options.advance ?? 0));
      texts.set(queryCacheKey, JSON.stringify(saved));
      const target = new QueryClient();
      await persistQueryClientRestore({
        ...cachePersistOptions(persister, {
          ...config,
          apiUrl: options.buster ?? config.apiUrl,
        }),
        queryClient: target,
      });
      return target.getQueryData(["todo"]);
    };
    await expect(restore({})).resolves.toEqual({ lists: [] });
    await expect(restore({ advance: 7 * 86_400_000 + 1 })).resolves.toBeUndefined();
    await expect(restore({ buster: "https://elsewhere.example" })).resolves.toBeUndefined();
    expect(cacheBuster({ ...config, mockApi: true })).toBe("0.1.0:2026-10-29:mock");
  });
  it("keeps the last good data of a query whose refetch failed, restored as a success", async () => {
    const { store, texts } = memoryStore();
    const persister = createCachePersister({ store });
    const source = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    source.setQueryData(["todo"], { titles: ["Kept"] });
    await source
      .fetchQuery({
        queryKey: ["todo"],
        queryFn: () => Promise.reject(new ApiError({ status: 500, code: "server_error" })),
        staleTime: 0,
      })
      .catch(() => undefined);
    expect(source.getQueryState(["todo"])?.status).toBe("error");
    await persistQueryClientSave({
      ...cachePersistOptions(persister, config),
      queryClient: source,
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(texts.has(queryCacheKey)).toBe(true);

    const target = new QueryClient();
    await persistQueryClientRestore({
      ...cachePersistOptions(persister, config),
      queryClient: target,
    });
    expect(target.getQueryData(["todo"])).toEqual({ titles: ["Kept"] });
    expect(target.getQueryState(["todo"])?.status).toBe("success");
  });

  it("writes nothing while paused, not even a write that was waiting, until resumed", async () => {
    const { store, writes } = memoryStore();
    const persister = createCachePersister({ store });
    persister.persistClient(client(1));
    await vi.advanceTimersByTimeAsync(0);
    persister.persistClient(client(2));
    await persister.pause();
    persister.persistClient(client(3));
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes).toHaveLength(1);
    persister.resume();
    persister.persistClient(client(4));
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes.map((text) => (JSON.parse(text) as PersistedClient).timestamp)).toEqual([1, 4]);
  });

  it("draws a restored query at once and then asks the service again", async () => {
    // Stored a moment ago, so by age alone it would count as fresh for a minute.
    const { store, texts } = memoryStore();
    const persister = createCachePersister({ store });
    const source = createAppQueryClient();
    source.setQueryData(["todo"], { titles: ["Old"] });
    await persistQueryClientSave({
      ...cachePersistOptions(persister, config),
      queryClient: source,
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(texts.has(queryCacheKey)).toBe(true);

    const target = createAppQueryClient();
    await persistQueryClientRestore({
      ...cachePersistOptions(persister, config),
      queryClient: target,
    });
    markRestoredStale(target);
    const observer = new QueryObserver(target, {
      queryKey: ["todo"],
      queryFn: () => Promise.resolve({ titles: ["Old", "Added just before closing"] }),
    });
    const seen: unknown[] = [];
    const stop = observer.subscribe((result) => seen.push(result.data));
    expect(observer.getCurrentResult().data).toEqual({ titles: ["Old"] });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen.at(-1)).toEqual({ titles: ["Old", "Added just before closing"] });
    stop();
  });
});

describe("query defaults", () => {
  it.each([
    [0, new ApiError({ status: 0, code: "network_error" }), true],
    [1, new ApiError({ status: 503, code: "service_unavailable" }), true],
    [2, new ApiError({ status: 503, code: "service_unavailable" }), false],
    [0, new ApiError({ status: 429, code: "rate_limited" }), false],
    [0, new ApiError({ status: 404, code: "not_found" }), false],
    [0, new TypeError("bug"), false],
  ])("after %i failures, %s is retried: %s", (count, error, retried) => {
    expect(shouldRetryQuery(count, error)).toBe(retried);
  });

  it("refreshes the activity feed after every successful mutation", async () => {
    const queryClient = createAppQueryClient();
    queryClient.setQueryData(["activity", "recent"], []);
    await queryClient
      .getMutationCache()
      .build(queryClient, { mutationFn: () => Promise.resolve(1) })
      .execute(undefined);
    expect(
      queryClient.getQueryCache().find({ queryKey: ["activity", "recent"] })?.state.isInvalidated,
    ).toBe(true);
  });
});

describe("cache owner", () => {
  function fakeStorage(initial: string | null) {
    const items = new Map<string, string>(initial ? [[cacheOwnerKey, initial]] : []);
    return {
      getItem: (key: string) => items.get(key) ?? null,
      setItem: (key: string, value: string) => void items.set(key, value),
      items,
    };
  }

  it("resets other queries when another account arrives, but not for the first one", () => {
    const queryClient = new QueryClient();
    const storage = fakeStorage(null);
    watchCacheOwner(queryClient, storage);
    queryClient.setQueryData(["todo"], ["ada's"]);
    queryClient.setQueryData(["me"], { id: "ada" });
    expect(queryClient.getQueryData(["todo"])).toEqual(["ada's"]);
    expect(storage.items.get(cacheOwnerKey)).toBe("ada");

    queryClient.setQueryData(["me"], { id: "bo" });
    expect(queryClient.getQueryData(["todo"])).toBeUndefined();
    expect(queryClient.getQueryData(["me"])).toEqual({ id: "bo" });
    expect(storage.items.get(cacheOwnerKey)).toBe("bo");
  });

  it("resets a cache restored for a previous account", () => {
    const queryClient = new QueryClient();
    queryClient.setQueryData(["todo"], ["ada's"]);
    watchCacheOwner(queryClient, fakeStorage("ada"));
    queryClient.setQueryData(["me"], { id: "bo" });
    expect(queryClient.getQueryData(["todo"])).toBeUndefined();
  });
});

describe("app handlers", () => {
  const entry = (error: OutboxEntry["error"]): OutboxEntry => ({
    seq: 7,
    mutation_id: "m",
    method: "PUT",
    path: "/todo/todos/x",
    body: null,
    client_time: "2026-12-01T09:00:00Z",
    label: "To-do list",
    invalidate: [["todo"]],
    status: "failed",
    attempts: 1,
    error,
  });
  const translate = (key: string, values?: Record<string, unknown>) =>
    key === "common:sync.couldNotSave"
      ? `Could not save: ${String(values?.label)}`
      : key === "errors:codes.todo_deleted"
        ? "This to-do was deleted."
        : "";

  it.each([
    [
      {
        status: 422,
        code: "validation_failed",
        title: "Invalid",
        detail: "Give it a title.",
        problem: null,
      },
      "Give it a title.",
    ],
    [{ status: 422, code: "validation_failed", title: "Invalid", problem: null }, "Invalid"],
    [
      { status: 409, code: "todo_deleted", title: "Gone", detail: "x", problem: null },
      "This to-do was deleted.",
    ],
    [
      { status: 409, code: "something_new", title: "Gone", detail: "Try later.", problem: null },
      "Try later.",
    ],
    [{ status: 409, code: "something_new", title: "Gone", problem: null }, "Gone"],
  ])("a refusal %o is told as %s", (error, text) => {
    expect(rejectionToast(entry(error), translate)).toEqual({
      id: "sync-7",
      tone: "error",
      title: "Could not save: To-do list",
      description: text,
    });
  });

  it("pulls only for a confirmed account, asking the service when none is cached", async () => {
    const now = Date.parse("2026-12-01T09:00:00Z");
    expect(
      isConfirmedAccount(
        { email_verified: false, verify_grace_until: "2026-12-02T00:00:00Z" },
        now,
      ),
    ).toBe(true);
    expect(
      isConfirmedAccount(
        { email_verified: false, verify_grace_until: "2026-11-30T00:00:00Z" },
        now,
      ),
    ).toBe(false);
    const queryClient = new QueryClient();
    const fetchAccount = vi.fn(() => Promise.reject(new Error("offline")));
    const handlers = createAppSyncHandlers({
      queryClient,
      showToast: vi.fn(),
      fetchAccount,
      now: () => now,
    });
    await expect(must(handlers.canPull)()).resolves.toBe(false);
    queryClient.setQueryData(["me"], { email_verified: true });
    await expect(must(handlers.canPull)()).resolves.toBe(true);
    expect(fetchAccount).toHaveBeenCalledOnce();
  });
});

describe("delivered changes", () => {
  it("tell the other windows of each tool whose changes this window delivered", () => {
    const pings: string[] = [];
    const handlers = createAppSyncHandlers({
      queryClient: new QueryClient(),
      showToast: vi.fn(),
      fetchAccount: () => Promise.resolve(null),
      sendPing: (key) => pings.push(key),
    });
    const entry = (seq: number, path: string) =>
      ({ seq, path, invalidate: [] }) as unknown as OutboxEntry;
    must(handlers.onSynced)(
      [
        entry(1, "/pocket/items/a"),
        entry(2, "api/v1/pocket/items/b"),
        entry(3, "/todo/todos/c"),
        entry(4, "/me"),
      ],
      [],
    );
    expect(pings).toEqual(["qm.pocket.ping", "qm.todo.ping"]);
  });
});
