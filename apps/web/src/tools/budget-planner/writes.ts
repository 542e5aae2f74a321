// Every finance write, through the shared write helper: the change shows at
// once, the requests leave in the page's order, the service's rows replace
// the optimistic ones, and a refusal takes back only this write's rows.
import type { QueryClient, QueryKey } from "@tanstack/react-query";
import { currencyOf } from "../../core/money/money";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import {
  createWriter,
  localChange,
  type Chain,
  type LocalChange,
  type WriteNotice,
  type WriteRequest,
} from "../../core/sync/write";
import {
  categoryRow,
  debtRow,
  goalRow,
  removeRows,
  restoreBudgets,
  restoreRows,
  ruleRow,
  settingsRow,
  transactionRow,
  upsertRow,
  type CategoryBody,
  type ChargeBody,
  type DebtBody,
  type GoalBody,
  type OverrideBody,
  type RuleBody,
  type SettingsBody,
  type Stamp,
  type TransactionBody,
  type VersionBody,
} from "./model/changes";
import type {
  BudgetsRecord,
  CategoryRecord,
  ChargeRecord,
  DebtRecord,
  GoalRecord,
  Row,
  RuleRecord,
  SettingsRecord,
  TransactionRecord,
} from "./model/types";
import type { PendingIds } from "./pendingIds";

export const financeKeys = {
  all: ["finance"],
  settings: ["finance", "settings"],
  categories: ["finance", "categories"],
  transactions: ["finance", "transactions"],
  rules: ["finance", "rules"],
  budgets: ["finance", "budgets"],
  goals: ["finance", "goals"],
  debts: ["finance", "debts"],
} as const;

export interface FinanceWriteDependencies {
  queryClient: QueryClient;
  submit: SubmitMutation;
  notify: (notice: WriteNotice) => void;
  /** The sentence under a failure notice. */
  describe: (error: unknown) => string | undefined;
  /** "Could not save {label}". */
  failureTitle: (label: string) => string;
  pending: PendingIds;
  now: () => string;
  today: () => string;
  newId: () => string;
  chain?: Chain;
}

export interface FinanceOutcome {
  ok: boolean;
  /** Kept on this device until the service can be reached. */
  queued: boolean;
  error?: unknown;
}

function answerRow<T extends Row>(results: readonly SubmitResult<unknown>[], at = 0): T | null {
  const value = results[at]?.data;
  const data =
    value !== null && typeof value === "object" && "data" in value
      ? (value as { data: unknown }).data
      : value;
  return data !== null && typeof data === "object" && typeof (data as Row).id === "string"
    ? (data as T)
    : null;
}

/** A change to a cached list that knows, once applied, which rows it touched. */
function listChange<T extends Row>(
  key: QueryKey,
  apply: (list: T[], touched: Set<string>) => T[],
): LocalChange {
  const touched = new Set<string>();
  return localChange<T[]>(
    key,
    (list) => apply(list, touched),
    (now, before) => restoreRows(now, before, touched),
  );
}

function budgetsChange(
  apply: (budgets: BudgetsRecord, touched: Set<string>) => BudgetsRecord,
): LocalChange {
  const touched = new Set<string>();
  return localChange<BudgetsRecord>(
    financeKeys.budgets,
    (budgets) => apply(budgets, touched),
    (now, before) => restoreBudgets(now, before, touched),
  );
}

const touch = <T extends Row>(touched: Set<string>, row: T): T => {
  touched.add(row.id);
  return row;
};

const kindFields = (row: TransactionRecord): Partial<TransactionBody> => {
  if (row.kind === "savings") return { goal_id: row.goal_id, is_withdrawal: row.is_withdrawal };
  if (row.kind === "debt_payment") return { debt_id: row.debt_id };
  return { category_id: row.category_id };
};

/** A stored booking as the body that saves it again. */
export function transactionBody(row: TransactionRecord): TransactionBody {
  return {
    kind: row.kind,
    description: row.description,
    amount_cents: row.amount.amount_cents,
    booked_on: row.booked_on,
    note: row.note,
    ...kindFields(row),
    ...(row.recurring_rule_id !== null && row.occurrence_date !== null
      ? { recurring_rule_id: row.recurring_rule_id, occurrence_date: row.occurrence_date }
      : {}),
  };
}

/** A stored rule as the body that saves it again. */
export function ruleBody(row: RuleRecord): RuleBody {
  const target =
    row.kind === "savings"
      ? { goal_id: row.goal_id }
      : row.kind === "debt_payment"
        ? { debt_id: row.debt_id }
        : { category_id: row.category_id };
  return {
    kind: row.kind,
    description: row.description,
    amount_cents: row.amount.amount_cents,
    frequency: row.frequency,
    starts_on: row.starts_on,
    ends_on: row.ends_on,
    active: row.active,
    auto_book: row.auto_book,
    ...target,
  };
}

export function createFinanceWrites(deps: FinanceWriteDependencies) {
  const { queryClient } = deps;
  const writer = createWriter({
    queryClient,
    submit: deps.submit,
    notify: deps.notify,
    describe: deps.describe,
    ...(deps.chain ? { chain: deps.chain } : {}),
  });

  const cached = <T>(key: QueryKey) => queryClient.getQueryData<T>(key);
  const stamp = (): Stamp => ({
    now: deps.now(),
    today: deps.today(),
    currency: currencyOf(cached<SettingsRecord>(financeKeys.settings)?.currency),
  });
  const findRow = <T extends Row>(key: QueryKey, id: string) =>
    cached<T[]>(key)?.find((row) => row.id === id);

  /** Lays the service's row over the cache in place of the optimistic one. */
  const takeRow = <T extends Row>(key: QueryKey, row: T | null, replaces: string) => {
    if (!row) return;
    queryClient.setQueryData<T[]>(key, (list) => {
      if (!list) return list;
      const without = row.id === replaces ? list : list.filter((item) => item.id !== replaces);
      const at = list.findIndex((item) => item.id === replaces);
      if (without.some((item) => item.id === row.id)) {
        return without.map((item) => (item.id === row.id ? row : item));
      }
      const next = without.slice();
      next.splice(at < 0 ? 0 : Math.min(at, next.length), 0, row);
      return next;
    });
  };

  async function run(input: {
    key: QueryKey;
    label: string;
    requests: WriteRequest[];
    local: LocalChange[];
    /** The rows this write names, marked while it waits in the outbox. */
    ids: readonly string[];
    readAnswer?: (results: readonly SubmitResult<unknown>[]) => void;
  }): Promise<FinanceOutcome> {
    const outcome = await writer({
      queryKey: input.key,
      label: input.label,
      requests: input.requests,
      invalidate: [financeKeys.all],
      local: input.local,
      failure: deps.failureTitle(input.label),
      readAnswer: (results) => {
        if (!results.some((result) => result.queued)) input.readAnswer?.(results);
      },
    });
    if (!outcome.ok) return { ok: false, queued: false, error: outcome.error };
    if (outcome.queued) deps.pending.add(input.ids);
    return { ok: true, queued: outcome.queued };
  }

  function saveTransaction(
    id: string,
    body: TransactionBody,
    label: string,
    base?: TransactionRecord,
  ): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.transactions,
      label,
      requests: [{ method: "PUT", path: `/finance/transactions/${id}`, body }],
      local: [
        listChange<TransactionRecord>(financeKeys.transactions, (list, touched) => {
          const old = list.find((row) => row.id === id) ?? base;
          return upsertRow(list, touch(touched, transactionRow(id, body, old, s)), "first");
        }),
      ],
      ids: [id],
      readAnswer: (results) =>
        takeRow(financeKeys.transactions, answerRow<TransactionRecord>(results), id),
    });
  }

  function deleteTransaction(id: string, label: string): Promise<FinanceOutcome> {
    return run({
      key: financeKeys.transactions,
      label,
      requests: [{ method: "DELETE", path: `/finance/transactions/${id}`, body: null }],
      local: [
        listChange<TransactionRecord>(financeKeys.transactions, (list, touched) => {
          touched.add(id);
          return removeRows(list, new Set([id]));
        }),
      ],
      ids: [],
    });
  }

  /** Undo of a delete: the same id again, with the deleted row's fields. */
  function restoreTransaction(row: TransactionRecord, label: string): Promise<FinanceOutcome> {
    return saveTransaction(row.id, transactionBody(row), label, row);
  }

  function markOccurrencePaid(
    rule: RuleRecord,
    date: string,
    amountCents: number,
    label: string,
  ): Promise<FinanceOutcome> {
    const id = deps.newId();
    const s = stamp();
    const body: TransactionBody = {
      kind: rule.kind,
      description: rule.description,
      amount_cents: amountCents,
      booked_on: date,
      note: null,
      category_id: rule.category_id,
      goal_id: rule.goal_id,
      is_withdrawal: false,
      debt_id: rule.debt_id,
      recurring_rule_id: rule.id,
      occurrence_date: date,
    };
    return run({
      key: financeKeys.transactions,
      label,
      requests: [
        {
          method: "PUT",
          path: `/finance/recurring-rules/${rule.id}/occurrences/${date}/paid`,
          body: { id, amount_cents: amountCents },
        },
      ],
      local: [
        listChange<TransactionRecord>(financeKeys.transactions, (list, touched) =>
          upsertRow(list, touch(touched, transactionRow(id, body, undefined, s)), "first"),
        ),
      ],
      ids: [id],
      // A due date settled elsewhere already answers with that booking.
      readAnswer: (results) =>
        takeRow(financeKeys.transactions, answerRow<TransactionRecord>(results), id),
    });
  }

  function saveCategory(id: string, body: CategoryBody, label: string): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.categories,
      label,
      requests: [{ method: "PUT", path: `/finance/categories/${id}`, body }],
      local: [
        listChange<CategoryRecord>(financeKeys.categories, (list, touched) =>
          upsertRow(
            list,
            touch(
              touched,
              categoryRow(
                id,
                body,
                list.find((row) => row.id === id),
                s,
              ),
            ),
            "last",
          ),
        ),
      ],
      ids: [id],
      readAnswer: (results) =>
        takeRow(financeKeys.categories, answerRow<CategoryRecord>(results), id),
    });
  }

  function deleteCategory(id: string, label: string): Promise<FinanceOutcome> {
    return run({
      key: financeKeys.categories,
      label,
      requests: [{ method: "DELETE", path: `/finance/categories/${id}`, body: null }],
      local: [
        listChange<CategoryRecord>(financeKeys.categories, (list, touched) => {
          touched.add(id);
          return removeRows(list, new Set([id]));
        }),
        budgetsChange((budgets, touched) => {
          const own = [...budgets.versions, ...budgets.overrides].filter(
            (row) => row.category_id === id,
          );
          for (const row of own) touched.add(row.id);
          return {
            versions: removeRows(budgets.versions, touched),
            overrides: removeRows(budgets.overrides, touched),
          };
        }),
      ],
      ids: [],
    });
  }

  function saveRule(id: string, body: RuleBody, label: string): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.rules,
      label,
      requests: [{ method: "PUT", path: `/finance/recurring-rules/${id}`, body }],
      local: [
        listChange<RuleRecord>(financeKeys.rules, (list, touched) =>
          upsertRow(
            list,
            touch(
              touched,
              ruleRow(
                id,
                body,
                list.find((row) => row.id === id),
                s,
              ),
            ),
            "first",
          ),
        ),
      ],
      ids: [id],
      readAnswer: (results) => takeRow(financeKeys.rules, answerRow<RuleRecord>(results), id),
    });
  }

  function deleteRule(id: string, label: string): Promise<FinanceOutcome> {
    return run({
      key: financeKeys.rules,
      label,
      requests: [{ method: "DELETE", path: `/finance/recurring-rules/${id}`, body: null }],
      local: [
        listChange<RuleRecord>(financeKeys.rules, (list, touched) => {
          touched.add(id);
          return removeRows(list, new Set([id]));
        }),
        listChange<DebtRecord>(financeKeys.debts, (list, touched) =>
          list.map((debt) =>
            debt.recurring_rule_id === id
              ? touch(touched, { ...debt, recurring_rule_id: null })
              : debt,
          ),
        ),
      ],
      ids: [],
    });
  }

  function saveBudgetVersion(
    id: string,
    body: VersionBody,
    overrideId: string | null,
    label: string,
  ): Promise<FinanceOutcome> {
    const s = stamp();
    const requests: WriteRequest[] = [
      { method: "PUT", path: `/finance/budget-versions/${id}`, body },
    ];
    if (overrideId) {
      requests.push({
        method: "DELETE",
        path: `/finance/budget-overrides/${overrideId}`,
        body: null,
      });
    }
    return run({
      key: financeKeys.budgets,
      label,
      requests,
      local: [
        budgetsChange((budgets, touched) => {
          const same = budgets.versions.filter(
            (v) =>
              v.id !== id &&
              v.category_id === body.category_id &&
              v.effective_month === body.effective_month,
          );
          for (const v of same) touched.add(v.id);
          if (overrideId) touched.add(overrideId);
          const old = budgets.versions.find((v) => v.id === id);
          const row = touch(touched, {
            id,
            created_at: old?.created_at ?? s.now,
            updated_at: s.now,
            deleted_at: null,
            category_id: body.category_id,
            effective_month: body.effective_month,
            amount: { amount_cents: body.amount_cents, currency: s.currency },
          });
          return {
            versions: upsertRow(
              removeRows(budgets.versions, new Set(same.map((v) => v.id))),
              row,
              "last",
            ),
            overrides: overrideId
              ? removeRows(budgets.overrides, new Set([overrideId]))
              : budgets.overrides,
          };
        }),
      ],
      ids: [id],
    });
  }

  function saveBudgetOverride(
    id: string,
    body: OverrideBody,
    label: string,
  ): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.budgets,
      label,
      requests: [{ method: "PUT", path: `/finance/budget-overrides/${id}`, body }],
      local: [
        budgetsChange((budgets, touched) => {
          const same = budgets.overrides.filter(
            (o) => o.id !== id && o.category_id === body.category_id && o.month === body.month,
          );
          for (const o of same) touched.add(o.id);
          const old = budgets.overrides.find((o) => o.id === id);
          const row = touch(touched, {
            id,
            created_at: old?.created_at ?? s.now,
            updated_at: s.now,
            deleted_at: null,
            category_id: body.category_id,
            month: body.month,
            amount: { amount_cents: body.amount_cents, currency: s.currency },
          });
          return {
            versions: budgets.versions,
            overrides: upsertRow(
              removeRows(budgets.overrides, new Set(same.map((o) => o.id))),
              row,
              "last",
            ),
          };
        }),
      ],
      ids: [id],
    });
  }

  function deleteBudget(
    scope: "version" | "override",
    id: string,
    label: string,
  ): Promise<FinanceOutcome> {
    const path = scope === "version" ? "budget-versions" : "budget-overrides";
    return run({
      key: financeKeys.budgets,
      label,
      requests: [{ method: "DELETE", path: `/finance/${path}/${id}`, body: null }],
      local: [
        budgetsChange((budgets, touched) => {
          touched.add(id);
          return {
            versions: removeRows(budgets.versions, touched),
            overrides: removeRows(budgets.overrides, touched),
          };
        }),
      ],
      ids: [],
    });
  }

  function saveGoal(id: string, body: GoalBody, label: string): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.goals,
      label,
      requests: [{ method: "PUT", path: `/finance/savings-goals/${id}`, body }],
      local: [
        listChange<GoalRecord>(financeKeys.goals, (list, touched) => {
          const row = touch(
            touched,
            goalRow(
              id,
              body,
              list.find((g) => g.id === id),
              s,
            ),
          );
          const others = body.primary_goal
            ? list.map((g) =>
                g.id !== id && g.primary_goal ? touch(touched, { ...g, primary_goal: false }) : g,
              )
            : list;
          return upsertRow(others, row, "last");
        }),
      ],
      ids: [id],
    });
  }

  const deleteById =
    (key: QueryKey, path: string) =>
    (id: string, label: string): Promise<FinanceOutcome> =>
      run({
        key,
        label,
        requests: [{ method: "DELETE", path: `${path}/${id}`, body: null }],
        local: [
          listChange<Row>(key, (list, touched) => {
            touched.add(id);
            return removeRows(list, touched);
          }),
        ],
        ids: [],
      });

  function saveDebt(id: string, body: DebtBody, label: string): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.debts,
      label,
      requests: [{ method: "PUT", path: `/finance/debts/${id}`, body }],
      local: [
        listChange<DebtRecord>(financeKeys.debts, (list, touched) =>
          upsertRow(
            list,
            touch(
              touched,
              debtRow(
                id,
                body,
                list.find((d) => d.id === id),
                s,
              ),
            ),
            "last",
          ),
        ),
      ],
      ids: [id],
    });
  }

  function chargeChange(
    debtId: string,
    change: (charges: ChargeRecord[]) => ChargeRecord[],
  ): LocalChange {
    return listChange<DebtRecord>(financeKeys.debts, (list, touched) =>
      list.map((debt) =>
        debt.id === debtId
          ? touch(touched, { ...debt, charges: change(debt.charges ?? []) })
          : debt,
      ),
    );
  }

  function saveCharge(
    debtId: string,
    id: string,
    body: ChargeBody,
    label: string,
  ): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.debts,
      label,
      requests: [{ method: "PUT", path: `/finance/debts/${debtId}/charges/${id}`, body }],
      local: [
        chargeChange(debtId, (charges) => {
          const old = charges.find((c) => c.id === id);
          return upsertRow(
            charges,
            {
              id,
              created_at: old?.created_at ?? s.now,
              updated_at: s.now,
              deleted_at: null,
              debt_id: debtId,
              amount: { amount_cents: body.amount_cents, currency: s.currency },
              charged_on: body.charged_on,
              note: body.note,
            },
            "last",
          );
        }),
      ],
      ids: [id],
    });
  }

  function deleteCharge(debtId: string, id: string, label: string): Promise<FinanceOutcome> {
    return run({
      key: financeKeys.debts,
      label,
      requests: [{ method: "DELETE", path: `/finance/debts/${debtId}/charges/${id}`, body: null }],
      local: [chargeChange(debtId, (charges) => removeRows(charges, new Set([id])))],
      ids: [],
    });
  }

  function saveFinanceSettings(body: SettingsBody, label: string): Promise<FinanceOutcome> {
    const s = stamp();
    return run({
      key: financeKeys.settings,
      label,
      requests: [{ method: "PUT", path: "/finance/settings", body }],
      local: [
        localChange<SettingsRecord>(financeKeys.settings, (settings) =>
          settingsRow(body, settings, s),
        ),
      ],
      ids: [],
      readAnswer: (results) => {
        const row = answerRow<SettingsRecord>(results);
        if (row) queryClient.setQueryData(financeKeys.settings, row);
      },
    });
  }

  return {
    saveTransaction,
    deleteTransaction,
    restoreTransaction,
    markOccurrencePaid,
    saveCategory,
    deleteCategory,
    saveRule,
    deleteRule,
    saveBudgetVersion,
    saveBudgetOverride,
    deleteBudget,
    saveGoal,
    deleteGoal: deleteById(financeKeys.goals, "/finance/savings-goals"),
    saveDebt,
    deleteDebt: deleteById(financeKeys.debts, "/finance/debts"),
    saveCharge,
    deleteCharge,
    saveFinanceSettings,
    findRow,
  };
}

export type FinanceWrites = ReturnType<typeof createFinanceWrites>;
