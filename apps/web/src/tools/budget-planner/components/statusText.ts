// The words under a budget: how much is left, or by how much it is over.
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import type { BudgetStatus } from "../model/budgets";

export function useStatusText() {
  const { t } = useTranslation("budget");
  const { money } = useBudget();
  return (
    status: Pick<BudgetStatus, "state" | "spentCents" | "remainingCents" | "overByCents">,
  ) => {
    switch (status.state) {
      case "no_budget":
        return status.spentCents > 0
          ? t("states.no_budget_spent", { amount: money(status.spentCents) })
          : t("states.no_budget");
      case "paid_as_planned":
        return t("states.paid_as_planned");
      case "over":
        return t("states.over", { amount: money(status.overByCents) });
      case "near":
        return t("states.near", { amount: money(status.remainingCents) });
      case "on_track":
        return t("states.on_track", { amount: money(status.remainingCents) });
    }
  };
}
