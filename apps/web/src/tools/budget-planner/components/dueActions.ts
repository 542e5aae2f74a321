// Settling a due date and opening it again, as the recurring list and the
// bills widget do it.
import { useTranslation } from "react-i18next";
import { toasts } from "../../../app/toasts";
import { useBudget } from "../context";
import { projectRule } from "../model/domain";
import { checkDueDate, type DueItem } from "../model/schedule";
import type { RuleRecord } from "../model/types";

export function useDueActions() {
  const { t } = useTranslation("budget");
  const { data, money, actions } = useBudget();
  const markPaid = (item: DueItem, rule: RuleRecord) => {
    const check = checkDueDate(projectRule(rule), item.occurrenceDate, data.domain.transactions);
    if (!check.ok) {
      toasts.show({ title: t("recurring.notConfirmed"), tone: "error" });
      return;
    }
    if (check.settled) return;
    void actions.markPaid(
      rule,
      item.occurrenceDate,
      check.draft.amountCents,
      money(check.draft.amountCents),
    );
  };
  const openAgain = (item: DueItem, rule: RuleRecord) => {
    const booking = data.transactions.find((row) => row.id === item.transactionId);
    if (booking) void actions.openAgain(rule, booking.id);
  };
  return { markPaid, openAgain };
}
