import type { PersistQueryClientOptions } from "@tanstack/query-persist-client-core";
import type { QueryClient } from "@tanstack/react-query";
import { config } from "../config";
import { readKv, removeKv, writeKv } from "../storage/database";
import { onSessionEnd, onSessionStart } from "../session/sessionHooks";
import { watchCacheOwner } from "./cacheOwner";
import { cachePersistOptions, createCachePersister } from "./persistCache";
import { createAppQueryClient } from "./queryClient";

export interface AppCache {
  queryClient: QueryClient;
  /** For the persisting provider at the app root. */
  persistOptions: Omit<PersistQueryClientOptions, "queryClient">;
  /** For the persisting provider: runs once the stored cache is back. */
  onRestored: () => void;
  /** Stops watching whose data the cache holds. */
  stop: () => void;
}

/**
 * Restored data is drawn at once but counts as stale, so every query asks the
 * service again when it is first used. The cache is stored at most once a
 * second, so a change made just before the page went away may be missing from
 * it, and the feed does not bring it back: it was this device's own write.
 */
export function markRestoredStale(queryClient: QueryClient): void {
  void queryClient.invalidateQueries({ refetchType: "none" });
}

/** The page's query cache, kept in the local database and guarded against a change of account. */
export function createAppCache(): AppCache {
  const queryClient = createAppQueryClient();
  const persister = createCachePersister({
    store: { read: readKv, write: writeKv, remove: removeKv },
  });
  const persistOptions = cachePersistOptions(persister, config);
  const stopWatching = watchCacheOwner(queryClient);
  // When a session ends (here or in another window) nothing of it is
  // written back into the emptied database; a sign-in writes again.
  const stopEnd = onSessionEnd(async () => {
    await persister.pause();
    await persister.removeClient();
  });
  const stopStart = onSessionStart(() => persister.resume());
  return {
    queryClient,
    persistOptions,
    onRestored: () => markRestoredStale(queryClient),
    stop: () => {
      stopWatching();
      stopEnd();
      stopStart();
    },
  };
}
