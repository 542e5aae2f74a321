import type {
  PersistedClient,
  Persister,
  PersistQueryClientOptions,
} from "@tanstack/query-persist-client-core";
import type { Query } from "@tanstack/react-query";
import type { AppConfig } from "../config";
import { queryKeptMs } from "./queryClient";

export const queryCacheKey = "quillmoor-query-cache";
export const persistIntervalMs = 1000;

export interface TextStore {
  read(key: string): Promise<string | undefined>;
  write(key: string, value: string): Promise<void>;
  remove(key: string): Promise<void>;
}

type TimerHandle = ReturnType<typeof setTimeout>;

export interface PersisterOptions {
  store: TextStore;
  intervalMs?: number;
  now?: () => number;
  setTimer?: (run: () => void, delayMs: number) => TimerHandle;
  clearTimer?: (handle: TimerHandle) => void;
}

/** Stale caches from another build or another service must not be shown. */
export function cacheBuster(config: Pick<AppConfig, "version" | "mockApi" | "apiUrl">): string {
  return [config.version, "2026-10-29", config.mockApi ? "mock" : config.apiUrl].join(":");
}

/**
 * Queries with data, except those that ask not to be kept on the device. A
 * query whose last refetch failed still holds its last good data, and that is
 * what the device keeps.
 */
export function shouldPersistQuery(query: Query): boolean {
  if (query.meta?.persist === false) return false;
  return (
    query.state.status === "success" ||
    (query.state.status === "error" && query.state.data !== undefined)
  );
}

/** Stores a failed refetch as the last good answer it still holds, not as the failure. */
export function keepLastGoodData(client: PersistedClient): PersistedClient {
  const queries = client.clientState.queries.map((query) =>
    query.state.status === "error" && query.state.data !== undefined
      ? {
          ...query,
          state: {
            ...query.state,
            status: "success" as const,
            error: null,
            errorUpdatedAt: 0,
            fetchFailureCount: 0,
            fetchFailureReason: null,
            fetchStatus: "idle" as const,
          },
        }
      : query,
  );
  return { ...client, clientState: { ...client.clientState, queries } };
}

/**
 * Keeps the whole cache as one text. Writes come at most once per interval;
 * a write asked for meanwhile waits and then stores the latest state, and a
 * failed write is dropped (the next change writes again).
 */
export interface CachePersister extends Persister {
  /** Settles when no write is waiting or running. */
  idle(): Promise<void>;
  /** Drops a waiting write and writes nothing until resumed; settles once a running write is done. */
  pause(): Promise<void>;
  resume(): void;
}

export function createCachePersister(options: PersisterOptions): CachePersister {
  const { store } = options;
  const intervalMs = options.intervalMs ?? persistIntervalMs;
  const now = options.now ?? Date.now;
  const setTimer = options.setTimer ?? ((run, delay) => setTimeout(run, delay));
  const clearTimer = options.clearTimer ?? ((handle) => clearTimeout(handle));
  let latest: PersistedClient | undefined;
  let timer: TimerHandle | undefined;
  let writing: Promise<void> | undefined;
  let lastWriteAt = Number.NEGATIVE_INFINITY;
  let idleWaiters: (() => void)[] = [];
  let paused = false;

  function settleIdle(): void {
    if (timer !== undefined || writing || latest) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const resolve of waiters) resolve();
  }

  function schedule(): void {
    if (timer !== undefined || writing) return;
    const wait = Math.max(0, lastWriteAt + intervalMs - now());
    timer = setTimer(writeLatest, wait);
  }

  function writeLatest(): void {
    timer = undefined;
    const client = latest;
    latest = undefined;
    if (!client) {
      settleIdle();
      return;
    }
    lastWriteAt = now();
    writing = (async () => {
      try {
        await store.write(queryCacheKey, JSON.stringify(client));
      } catch {
        // Dropped: the cache is only a head start, never the source of truth.
      }
    })().finally(() => {
      writing = undefined;
      if (latest) schedule();
      else settleIdle();
    });
  }

  return {
    persistClient(client) {
      if (paused) return;
      latest = keepLastGoodData(client);
      schedule();
    },
    async pause() {
      paused = true;
      latest = undefined;
      if (timer !== undefined) {
        clearTimer(timer);
        timer = undefined;
      }
      await writing;
      settleIdle();
    },
    resume() {
      paused = false;
    },
    async restoreClient() {
      try {
        const text = await store.read(queryCacheKey);
        if (!text) return undefined;
        const parsed: unknown = JSON.parse(text);
        if (parsed === null || typeof parsed !== "object") return undefined;
        const client = parsed as PersistedClient;
        if (typeof client.timestamp !== "number" || typeof client.buster !== "string") {
          return undefined;
        }
        return client;
      } catch {
        return undefined;
      }
    },
    async removeClient() {
      latest = undefined;
      try {
        await store.remove(queryCacheKey);
      } catch {
        // Nothing to keep clean when storage is gone.
      }
    },
    idle() {
      return new Promise((resolve) => {
        idleWaiters.push(resolve);
        settleIdle();
      });
    },
  };
}

/** What the app root hands to the persisting provider. */
export function cachePersistOptions(
  persister: Persister,
  config: Pick<AppConfig, "version" | "mockApi" | "apiUrl">,
): Omit<PersistQueryClientOptions, "queryClient"> {
  return {
    persister,
    maxAge: queryKeptMs,
    buster: cacheBuster(config),
    dehydrateOptions: { shouldDehydrateQuery: shouldPersistQuery },
  };
}
