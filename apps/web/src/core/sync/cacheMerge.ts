import type { QueryClient, QueryKey } from "@tanstack/react-query";
import type { ChangesByTable } from "./feed";
import { appFeed, type FeedPlan } from "./feedTables";
import { mergeRowsIntoList } from "./mergeRules";

/**
 * Lays changed rows over the cached queries: patched in place where that is
 * safe, loaded again where it is not. New rows are never inserted here; they
 * arrive with the reload.
 */
export async function mergeChangesIntoCache(
  queryClient: QueryClient,
  changes: ChangesByTable,
  plan: FeedPlan = appFeed,
): Promise<void> {
  const cache = queryClient.getQueryCache();
  const toReload = new Map<string, QueryKey>();
  const reload = (key: QueryKey) => toReload.set(JSON.stringify(key), key);

  for (const document of plan.documents) {
    if (!document.tables.some((table) => (changes[table]?.length ?? 0) > 0)) continue;
    for (const query of cache.findAll({ queryKey: document.queryKey })) {
      const data = query.state.data;
      const merged = document.merge(data, changes);
      if (merged === undefined) reload(query.queryKey);
      else if (merged !== data) queryClient.setQueryData(query.queryKey, merged);
    }
  }

  for (const { table, merge, queryKeys } of plan.tables) {
    const rows = changes[table] ?? [];
    if (rows.length === 0) continue;
    for (const key of queryKeys) {
      for (const query of cache.findAll({ queryKey: key })) {
        if (merge === "reload") {
          reload(query.queryKey);
          continue;
        }
        // Read again: an earlier table may just have patched this query.
        const data = queryClient.getQueryData(query.queryKey);
        const result = mergeRowsIntoList(data, rows);
        if (result.data !== data) queryClient.setQueryData(query.queryKey, result.data);
        if (result.kind === "refetch") reload(query.queryKey);
      }
    }
  }

  await Promise.all(
    [...toReload.values()].map((queryKey) =>
      queryClient.invalidateQueries({ queryKey, exact: true }),
    ),
  );
}
