import type { QueryClient, QueryKey } from "@tanstack/react-query";
import type { ChangesByTable } from "./feed";
import { isCachedDashboard, mergeDashboard, mergeRowsIntoList } from "./mergeRules";

/** The cached queries a table's rows may change. */
export const tableQueryKeys: Readonly<Record<string, readonly (readonly string[])[]>> = {
  habits: [["habits", "list"]],
  habit_schedules: [["habits", "list"]],
  habit_archive_periods: [["habits", "list"]],
  habit_entries: [["habits", "entries"]],
  finance_settings: [["finance", "settings"]],
  finance_categories: [["finance", "categories"]],
  finance_transactions: [["finance", "transactions"]],
  finance_recurring_rules: [["finance", "rules"]],
  finance_budget_versions: [["finance", "budgets"]],
  finance_budget_overrides: [["finance", "budgets"]],
  finance_savings_goals: [["finance", "goals"]],
  finance_debts: [["finance", "debts"]],
  finance_debt_charges: [["finance", "debts"]],
  activity_events: [["activity"]],
};

/**
 * Tables whose rows live inside the cached records rather than as items of
 * a list: a habit carries its schedules and archive periods. Such a row never
 * matches an item, and a deletion of one would pass as a deletion of nothing,
 * so their queries always load again.
 */
const nestedTables: ReadonlySet<string> = new Set(["habit_schedules", "habit_archive_periods"]);

const dashboardKey = ["dashboard", "board"] as const;

/**
 * Lays changed rows over the cached queries: patched in place where that is
 * safe, loaded again where it is not. New rows are never inserted here; they
 * arrive with the reload.
 */
export async function mergeChangesIntoCache(
  queryClient: QueryClient,
  changes: ChangesByTable,
): Promise<void> {
  const cache = queryClient.getQueryCache();
  const toReload = new Map<string, QueryKey>();
  const reload = (key: QueryKey) => toReload.set(JSON.stringify(key), key);

  const dashboardRows = changes.dashboards ?? [];
  const widgetRows = changes.dashboard_widgets ?? [];
  if (dashboardRows.length > 0 || widgetRows.length > 0) {
    for (const query of cache.findAll({ queryKey: dashboardKey })) {
      const data = query.state.data;
      if (!isCachedDashboard(data)) continue;
      const merged = mergeDashboard(data, dashboardRows, widgetRows);
      if (merged) queryClient.setQueryData(query.queryKey, merged);
      else reload(query.queryKey);
    }
  }

  for (const [table, rows] of Object.entries(changes)) {
    const keys = tableQueryKeys[table];
    if (!keys || rows.length === 0) continue;
    for (const key of keys) {
      for (const query of cache.findAll({ queryKey: key })) {
        if (nestedTables.has(table)) {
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
