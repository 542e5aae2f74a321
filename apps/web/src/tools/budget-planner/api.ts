// The seven finance reads and the one state they make together.
import { useQueries } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { api } from "../../core/api/api";
import type { ApiClient } from "../../core/api/client";
import { ApiError } from "../../core/api/errors";
import { buildBundle, type FinanceBundle, type FinanceReads } from "./model/domain";
import type {
  BudgetsRecord,
  CategoryRecord,
  DebtRecord,
  GoalRecord,
  RuleRecord,
  SettingsRecord,
  TransactionRecord,
} from "./model/types";
import { financeKeys } from "./writes";

export const transactionPageLimit = 200;
export const transactionPageCap = 500;

interface Envelope<T> {
  data?: T;
  meta?: { next_cursor?: string | null };
}

async function read<T>(client: ApiClient, path: string, signal?: AbortSignal): Promise<T> {
  const answer = await client.get<Envelope<T>>(path, signal ? { signal } : {});
  if (answer?.data === undefined) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

/** Every booking, page after page, at most 500 pages. */
export async function fetchTransactions(
  client: ApiClient,
  signal?: AbortSignal,
): Promise<TransactionRecord[]> {
  const rows: TransactionRecord[] = [];
  let cursor: string | undefined;
  for (let page = 0; page < transactionPageCap; page += 1) {
    const answer = await client.get<Envelope<TransactionRecord[]>>("/finance/transactions", {
      query: { limit: transactionPageLimit, cursor },
      ...(signal ? { signal } : {}),
    });
    rows.push(...(answer?.data ?? []));
    const next = answer?.meta?.next_cursor;
    // A cursor that does not move would read the same page again and again.
    if (!next || next === cursor) break;
    cursor = next;
  }
  return rows;
}

export const financeReads = {
  settings: (c: ApiClient, s?: AbortSignal) => read<SettingsRecord>(c, "/finance/settings", s),
  categories: (c: ApiClient, s?: AbortSignal) =>
    read<CategoryRecord[]>(c, "/finance/categories", s),
  transactions: fetchTransactions,
  rules: (c: ApiClient, s?: AbortSignal) => read<RuleRecord[]>(c, "/finance/recurring-rules", s),
  budgets: (c: ApiClient, s?: AbortSignal) => read<BudgetsRecord>(c, "/finance/budgets", s),
  goals: (c: ApiClient, s?: AbortSignal) => read<GoalRecord[]>(c, "/finance/savings-goals", s),
  debts: (c: ApiClient, s?: AbortSignal) => read<DebtRecord[]>(c, "/finance/debts", s),
} as const;

const readNames = [
  "settings",
  "categories",
  "transactions",
  "rules",
  "budgets",
  "goals",
  "debts",
] as const;

export type FinanceState =
  | { status: "pending"; retry: () => void }
  | { status: "error"; error: unknown; retry: () => void }
  | { status: "success"; bundle: FinanceBundle; refetching: boolean; retry: () => void };

/** The seven reads side by side; the bundle once all have data. */
export function useFinance(client: ApiClient = api): FinanceState {
  const results = useQueries({
    queries: readNames.map((name) => ({
      queryKey: financeKeys[name],
      queryFn: ({ signal }: { signal: AbortSignal }) => financeReads[name](client, signal),
    })),
  });
  const failed = results.find((r) => r.isError && r.data === undefined);
  const retry = useCallback(() => {
    for (const r of results) if (r.isError) void r.refetch();
  }, [results]);
  // Each read's data keeps its identity until it changes, so the bundle is
  // built again only when one of the seven does.
  const [settings, categories, transactions, rules, budgets, goals, debts] = results.map(
    (r) => r.data,
  );
  const bundle = useMemo(() => {
    const reads = { settings, categories, transactions, rules, budgets, goals, debts };
    if (Object.values(reads).some((d) => d === undefined)) return null;
    return buildBundle(reads as FinanceReads);
  }, [settings, categories, transactions, rules, budgets, goals, debts]);
  if (failed) return { status: "error", error: failed.error, retry };
  if (!bundle) return { status: "pending", retry };
  return {
    status: "success",
    bundle,
    refetching: results.some((r) => r.isFetching),
    retry,
  };
}
