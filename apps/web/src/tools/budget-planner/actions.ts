// The planner's writes as the pages use them: with their labels, their
// success notices and the "Undo" of a deleted booking.
import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { newId } from "../../core/outbox/newId";
import { submitMutation } from "../../core/sync/sync";
import type {
  CategoryBody,
  ChargeBody,
  DebtBody,
  GoalBody,
  RuleBody,
  SettingsBody,
  TransactionBody,
} from "./model/changes";
import type {
  CategoryRecord,
  ChargeRecord,
  DebtRecord,
  GoalRecord,
  RuleRecord,
  TransactionRecord,
} from "./model/types";
import { financeFailureText } from "./failure";
import type { PendingIds } from "./pendingIds";
import { createFinanceWrites, ruleBody, type FinanceOutcome } from "./writes";

export interface FinanceActions {
  saveTransaction: (
    id: string,
    body: TransactionBody,
    isNew: boolean,
    amountText: string,
  ) => Promise<FinanceOutcome>;
  deleteTransaction: (row: TransactionRecord) => Promise<FinanceOutcome>;
  markPaid: (
    rule: RuleRecord,
    date: string,
    amountCents: number,
    amountText: string,
  ) => Promise<FinanceOutcome>;
  openAgain: (rule: RuleRecord, transactionId: string) => Promise<FinanceOutcome>;
  saveCategory: (id: string, body: CategoryBody, isNew: boolean) => Promise<FinanceOutcome>;
  restoreCategory: (row: CategoryRecord) => Promise<FinanceOutcome>;
  deleteCategory: (row: CategoryRecord) => Promise<FinanceOutcome>;
  saveRule: (id: string, body: RuleBody, isNew: boolean) => Promise<FinanceOutcome>;
  quickSaveRule: (
    row: RuleRecord,
    change: Partial<Pick<RuleBody, "active" | "auto_book">>,
  ) => Promise<FinanceOutcome>;
  deleteRule: (row: RuleRecord) => Promise<FinanceOutcome>;
  saveSettings: (body: SettingsBody) => Promise<FinanceOutcome>;
  /**
   * A budget for following months (a version, taking away the month's
   * exception in the same write) or for one month only (an exception).
   */
  saveBudget: (budget: BudgetSave) => Promise<FinanceOutcome>;
  deleteBudget: (
    scope: "version" | "override",
    id: string,
    category: string,
    month: string,
  ) => Promise<FinanceOutcome>;
  saveGoal: (id: string, body: GoalBody, isNew: boolean) => Promise<FinanceOutcome>;
  deleteGoal: (row: GoalRecord) => Promise<FinanceOutcome>;
  saveDebt: (id: string, body: DebtBody, isNew: boolean) => Promise<FinanceOutcome>;
  deleteDebt: (row: DebtRecord) => Promise<FinanceOutcome>;
  saveCharge: (
    debt: DebtRecord,
    id: string,
    body: ChargeBody,
    amountText: string,
  ) => Promise<FinanceOutcome>;
  deleteCharge: (debt: DebtRecord, charge: ChargeRecord) => Promise<FinanceOutcome>;
  newId: () => string;
}

export interface BudgetSave {
  scope: "version" | "override";
  id: string;
  categoryId: string;
  /** YYYY-MM. */
  month: string;
  amountCents: number;
  /** The month's exception, removed with a version. */
  overrideId: string | null;
  /** Names for the label and the notice. */
  category: string;
  monthLabel: string;
  amountText: string;
}

export function useFinanceActions(pending: PendingIds, today: string): FinanceActions {
  const queryClient = useQueryClient();
  const { t } = useTranslation("budget");
  return useMemo(() => {
    const writes = createFinanceWrites({
      queryClient,
      submit: submitMutation,
      notify: (notice) =>
        toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
      describe: (error) =>
        financeFailureText(
          error,
          (code) => t(`failure.${code}`),
          (e) => describeError(e),
        ),
      failureTitle: (label) => t("failure.title", { label }),
      pending,
      now: () => new Date().toISOString(),
      today: () => today,
      newId,
    });
    const success = (
      title: string,
      outcome: FinanceOutcome,
      action?: { label: string; altText: string; run: () => void },
    ) => {
      if (!outcome.ok) return outcome;
      toasts.show({
        title,
        tone: "success",
        worthSaying: true,
        ...(outcome.queued ? { description: t("savedOffline") } : {}),
        ...(action ? { action } : {}),
      });
      return outcome;
    };
    const bookingLabel = (description: string) => t("labels.booking", { description });
    const categoryLabel = (name: string) => t("labels.category", { name });
    const ruleLabel = (name: string) => t("labels.rule", { name });
    const budgetLabel = (category: string, month: string) =>
      t("labels.budget", { category, month });
    const goalLabel = (name: string) => t("labels.goal", { name });
    const debtLabel = (name: string) => t("labels.debt", { name });
    const chargeLabel = (name: string) => t("labels.charge", { name });

    const actions: FinanceActions = {
      newId,
      async saveTransaction(id, body, isNew, amountText) {
        const label = bookingLabel(body.description);
        const outcome = await writes.saveTransaction(id, body, label);
        return success(
          isNew
            ? t("transactions.added", { label, amount: amountText })
            : t("transactions.updated", { label }),
          outcome,
        );
      },
      async deleteTransaction(row) {
        const label = bookingLabel(row.description);
        const outcome = await writes.deleteTransaction(row.id, label);
        return success(t("transactions.deleted", { label }), outcome, {
          label: t("transactions.undo"),
          altText: t("transactions.undoLabel", { label }),
          run: () => void writes.restoreTransaction(row, label),
        });
      },
      async markPaid(rule, date, amountCents, amountText) {
        const outcome = await writes.markOccurrencePaid(
          rule,
          date,
          amountCents,
          t("labels.markedPaid", { name: rule.description }),
        );
        const key = rule.kind === "income" ? "recurring.markedReceived" : "recurring.markedPaid";
        return success(t(key, { name: rule.description, amount: amountText }), outcome);
      },
      async openAgain(rule, transactionId) {
        const outcome = await writes.deleteTransaction(
          transactionId,
          t("labels.openAgain", { name: rule.description }),
        );
        return success(t("recurring.isOpenAgain", { name: rule.description }), outcome);
      },
      async saveCategory(id, body, isNew) {
        const label = categoryLabel(body.name);
        const outcome = await writes.saveCategory(id, body, label);
        return success(t(isNew ? "categories.created" : "categories.updated", { label }), outcome);
      },
      async restoreCategory(row) {
        const label = categoryLabel(row.name);
        const outcome = await writes.saveCategory(
          row.id,
          { name: row.name, kind: row.kind, archived: false },
          label,
        );
        return success(t("categories.updated", { label }), outcome);
      },
      async deleteCategory(row) {
        const label = categoryLabel(row.name);
        const outcome = await writes.deleteCategory(row.id, label);
        return success(t("categories.deleted", { label }), outcome);
      },
      async saveRule(id, body, isNew) {
        const label = ruleLabel(body.description);
        const outcome = await writes.saveRule(id, body, label);
        return success(t(isNew ? "recurring.created" : "recurring.updated", { label }), outcome);
      },
      quickSaveRule(row, change) {
        return writes.saveRule(row.id, { ...ruleBody(row), ...change }, ruleLabel(row.description));
      },
      deleteRule(row) {
        return writes.deleteRule(row.id, ruleLabel(row.description));
      },
      async saveSettings(body) {
        const outcome = await writes.saveFinanceSettings(body, t("labels.settings"));
        return success(t("settings.saved"), outcome);
      },
      async saveBudget(budget) {
        const label = budgetLabel(budget.category, budget.monthLabel);
        const month = `${budget.month}-01`;
        const outcome =
          budget.scope === "version"
            ? await writes.saveBudgetVersion(
                budget.id,
                {
                  category_id: budget.categoryId,
                  effective_month: month,
                  amount_cents: budget.amountCents,
                },
                budget.overrideId,
                label,
              )
            : await writes.saveBudgetOverride(
                budget.id,
                { category_id: budget.categoryId, month, amount_cents: budget.amountCents },
                label,
              );
        return success(
          t("budgets.saved", { category: budget.category, amount: budget.amountText }),
          outcome,
        );
      },
      deleteBudget(scope, id, category, month) {
        return writes.deleteBudget(scope, id, budgetLabel(category, month));
      },
      async saveGoal(id, body, isNew) {
        const label = goalLabel(body.name);
        const outcome = await writes.saveGoal(id, body, label);
        return success(t(isNew ? "goals.planted" : "goals.updated", { label }), outcome);
      },
      deleteGoal(row) {
        return writes.deleteGoal(row.id, goalLabel(row.name));
      },
      async saveDebt(id, body, isNew) {
        const label = debtLabel(body.name);
        const outcome = await writes.saveDebt(id, body, label);
        return success(t(isNew ? "debts.created" : "debts.updated", { label }), outcome);
      },
      deleteDebt(row) {
        return writes.deleteDebt(row.id, debtLabel(row.name));
      },
      async saveCharge(debt, id, body, amountText) {
        const outcome = await writes.saveCharge(debt.id, id, body, chargeLabel(debt.name));
        return success(t("debts.chargeAdded", { amount: amountText, name: debt.name }), outcome);
      },
      deleteCharge(debt, charge) {
        return writes.deleteCharge(debt.id, charge.id, chargeLabel(debt.name));
      },
    };
    return actions;
  }, [queryClient, t, pending, today]);
}
