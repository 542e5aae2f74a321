// "Debts": what is still owed, the payments and charges of the period.
import { Button, Card, CardHeading, EmptyState, IconButton } from "@quillmoor/ui";
import { Plus, X } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../../atmosphere/Atmosphere";
import { useBudget } from "../context";
import { DebtCard } from "../components/GoalCards";
import { PeriodPicker } from "../components/PeriodPicker";
import { bookingIndex, sumBetween } from "../model/bookingIndex";
import { debtsProgress } from "../model/debts";
import type { ChargeRecord, DebtRecord } from "../model/types";
import { usePeriodBookings } from "./SavingsSection";
import { BookingRow } from "./TransactionsSection";

export default function DebtsSection() {
  const { t } = useTranslation("budget");
  const { data, today, overview, money, openEditor } = useBudget();
  const debts = useMemo(() => debtsProgress(data.domain, today), [data.domain, today]);
  const payments = usePeriodBookings("debt_payment");
  const { from, to } = overview.range;
  const charges = useMemo(
    () =>
      data.debts
        .flatMap((debt) =>
          (debt.charges ?? [])
            .filter((c) => c.deleted_at == null && c.charged_on >= from && c.charged_on <= to)
            .map((charge) => ({ debt, charge })),
        )
        .sort((a, b) =>
          a.charge.charged_on === b.charge.charged_on
            ? b.charge.created_at.localeCompare(a.charge.created_at)
            : b.charge.charged_on.localeCompare(a.charge.charged_on),
        ),
    [data.debts, from, to],
  );
  const register = () => openEditor({ kind: "debt" });
  if (debts.length === 0) {
    return (
      <EmptyState
        title={t("debts.emptyTitle")}
        description={t("debts.emptyText")}
        illustration={<Seedling size={96} />}
        actions={<Button onClick={register}>{t("debts.register")}</Button>}
      />
    );
  }
  const paidInPeriod = sumBetween(
    bookingIndex(data.domain.transactions).byKind.debtPayment,
    from,
    to,
  );
  const outstanding = debts
    .filter((d) => !d.archived)
    .reduce((sum, d) => sum + d.outstandingCents, 0);
  return (
    <div className="qm-budget-stack">
      <Card className="qm-budget-card">
        <div className="qm-budget-list-head">
          <dl className="qm-budget-figures">
            <div>
              <dt>{t("debts.totalOutstanding")}</dt>
              <dd>{money(outstanding)}</dd>
            </div>
            <div>
              <dt>{t("debts.paidInPeriod")}</dt>
              <dd>{money(paidInPeriod)}</dd>
            </div>
          </dl>
          <div className="qm-budget-head-actions">
            <Button variant="quiet" onClick={() => openEditor({ kind: "charge" })}>
              {t("debts.recordCharge")}
            </Button>
            <Button onClick={register}>
              <Plus size={16} aria-hidden="true" />
              {t("debts.register")}
            </Button>
            <PeriodPicker />
          </div>
        </div>
      </Card>
      <ul className="qm-goal-grid" aria-label={t("sections.debts")}>
        {debts.map((debt) => (
          <li key={debt.debtId}>
            <DebtCard debt={debt} />
          </li>
        ))}
      </ul>
      <Card className="qm-budget-card" aria-labelledby="qm-debt-payments">
        <CardHeading id="qm-debt-payments" title={t("debts.payments")} level={2} />
        {payments.rows.length === 0 ? (
          <p className="qm-budget-empty">{t("debts.noPayments")}</p>
        ) : (
          <ul className="qm-budget-rows">
            {payments.rows.map((row) => (
              <li key={row.id}>
                <BookingRow row={row} by={payments.by} names={payments.names} />
              </li>
            ))}
          </ul>
        )}
      </Card>
      <Card className="qm-budget-card" aria-labelledby="qm-debt-charges">
        <CardHeading
          id="qm-debt-charges"
          title={t("debts.charges")}
          eyebrow={t("debts.chargesEyebrow")}
          level={2}
        />
        {charges.length === 0 ? (
          <p className="qm-budget-empty">{t("debts.noCharges")}</p>
        ) : (
          <ul className="qm-budget-rows">
            {charges.map(({ debt, charge }) => (
              <ChargeRow key={charge.id} debt={debt} charge={charge} />
            ))}
          </ul>
        )}
      </Card>
    </div>
  );
}

function ChargeRow(props: { debt: DebtRecord; charge: ChargeRecord }) {
  const { t } = useTranslation("budget");
  const { money, date, actions } = useBudget();
  const { debt, charge } = props;
  const day = date(charge.charged_on);
  return (
    <li className="qm-budget-charge" data-id={charge.id}>
      <span className="qm-budget-charge__text">
        <strong>{debt.name}</strong>
        <span className="qm-budget-booking__meta">
          {day}
          {charge.note ? ` · ${charge.note}` : ""}
        </span>
      </span>
      <span className="qm-budget-charge__amount">+{money(charge.amount.amount_cents)}</span>
      <IconButton
        label={t("debts.removeCharge", { name: debt.name, date: day })}
        icon={<X size={14} aria-hidden="true" />}
        onClick={() => void actions.deleteCharge(debt, charge)}
      />
    </li>
  );
}
