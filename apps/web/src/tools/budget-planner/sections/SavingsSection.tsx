// "Savings Goals": every goal growing as a tree, and what moved into and out
// of them in the period.
import { Button, Card, CardHeading, EmptyState } from "@quillmoor/ui";
import { Plus } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../../atmosphere/Atmosphere";
import { useBudget } from "../context";
import { GoalCard } from "../components/GoalCards";
import { PeriodPicker } from "../components/PeriodPicker";
import { bookingIndex, sumBetween } from "../model/bookingIndex";
import { goalsProgress } from "../model/goals";
import { compareBookings, lookups, type TargetNames } from "../model/transactions";
import type { TransactionKind } from "../model/types";
import { BookingRow } from "./TransactionsSection";

export function usePeriodBookings(kind: TransactionKind) {
  const { t } = useTranslation("budget");
  const { data, overview } = useBudget();
  const { from, to } = overview.range;
  const rows = useMemo(
    () =>
      data.transactions
        .filter((row) => row.kind === kind && row.booked_on >= from && row.booked_on <= to)
        .sort(compareBookings),
    [data.transactions, kind, from, to],
  );
  const by = useMemo(
    () => lookups(data.categories, data.goals, data.debts),
    [data.categories, data.goals, data.debts],
  );
  const names: TargetNames = {
    savings: t("kinds.savings"),
    debtPayment: t("kinds.debt_payment"),
    uncategorized: t("uncategorized"),
  };
  return { rows, by, names };
}

export default function SavingsSection() {
  const { t } = useTranslation("budget");
  const { data, today, overview, money, openEditor } = useBudget();
  const goals = useMemo(() => goalsProgress(data.domain, today), [data.domain, today]);
  const bookings = usePeriodBookings("savings");
  const create = () => openEditor({ kind: "goal" });
  if (goals.length === 0) {
    return (
      <EmptyState
        title={t("goals.emptyTitle")}
        description={t("goals.emptyText")}
        illustration={<Seedling size={96} />}
        actions={<Button onClick={create}>{t("goals.create")}</Button>}
      />
    );
  }
  const index = bookingIndex(data.domain.transactions);
  const { from, to } = overview.range;
  const savedInPeriod =
    sumBetween(index.byKind.deposit, from, to) - sumBetween(index.byKind.withdrawal, from, to);
  const active = goals.filter((g) => !g.archived);
  const archived = goals.filter((g) => g.archived);
  return (
    <div className="qm-budget-stack">
      <Card className="qm-budget-card">
        <div className="qm-budget-list-head">
          <dl className="qm-budget-figures">
            <div>
              <dt>{t("goals.savedAcross")}</dt>
              <dd>{money(active.reduce((sum, g) => sum + g.balanceCents, 0))}</dd>
            </div>
            <div>
              <dt>{t("goals.savedInPeriod")}</dt>
              <dd data-negative={savedInPeriod < 0 ? "" : undefined}>{money(savedInPeriod)}</dd>
            </div>
          </dl>
          <div className="qm-budget-head-actions">
            <Button onClick={create}>
              <Plus size={16} aria-hidden="true" />
              {t("goals.create")}
            </Button>
            <PeriodPicker />
          </div>
        </div>
      </Card>
      <ul className="qm-goal-grid" aria-label={t("sections.savings")}>
        {active.map((goal) => (
          <li key={goal.goalId}>
            <GoalCard goal={goal} />
          </li>
        ))}
      </ul>
      <Card className="qm-budget-card" aria-labelledby="qm-goal-contributions">
        <CardHeading
          id="qm-goal-contributions"
          title={t("goals.contributions")}
          eyebrow={t("goals.contributionsEyebrow")}
          level={2}
        />
        {bookings.rows.length === 0 ? (
          <p className="qm-budget-empty">{t("goals.noContributions")}</p>
        ) : (
          <ul className="qm-budget-rows">
            {bookings.rows.map((row) => (
              <li key={row.id}>
                <BookingRow row={row} by={bookings.by} names={bookings.names} />
              </li>
            ))}
          </ul>
        )}
      </Card>
      {archived.length > 0 && (
        <Card className="qm-budget-card" aria-labelledby="qm-goal-archived">
          <CardHeading id="qm-goal-archived" title={t("goals.archivedTitle")} level={2} />
          <ul className="qm-goal-grid" data-compact="">
            {archived.map((goal) => (
              <li key={goal.goalId}>
                <GoalCard goal={goal} compact />
              </li>
            ))}
          </ul>
        </Card>
      )}
    </div>
  );
}
