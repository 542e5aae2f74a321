// The planner's writes as the pages use them: with their labels, their
// success notices and the "Undo" of a deleted booking.
import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { newId } from "../../core/outbox/newId";
import { submitMutation } from "../../core/sync/sync";
import type { CategoryBody, RuleBody, SettingsBody, TransactionBody } from "./model/changes";
import type { CategoryRecord, RuleRecord, TransactionRecord } from "./model/types";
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
  newId: () => string;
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
    };
    return actions;
  }, [queryClient, t, pending, today]);
}
