import type { PersistQueryClientOptions } from "@tanstack/query-persist-client-core";
import type { QueryClient } from "@tanstack/react-query";
import { config } from "../config";
import { readKv, removeKv, writeKv } from "../storage/database";
import { watchCacheOwner } from "./cacheOwner";
import { cachePersistOptions, createCachePersister } from "./persistCache";
import { createAppQueryClient } from "./queryClient";

export interface AppCache {
  queryClient: QueryClient;
  /** For the persisting provider at the app root. */
  persistOptions: Omit<PersistQueryClientOptions, "queryClient">;
  /** Stops watching whose data the cache holds. */
  stop: () => void;
}

/** The page's query cache, kept in the local database and guarded against a change of account. */
export function createAppCache(): AppCache {
  const queryClient = createAppQueryClient();
  const persister = createCachePersister({
    store: { read: readKv, write: writeKv, remove: removeKv },
  });
  const persistOptions = cachePersistOptions(persister, config);
  return { queryClient, persistOptions, stop: watchCacheOwner(queryClient) };
}
