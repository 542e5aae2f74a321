// "Reports": the monthly trend, the period against the one before, and where
// the money went and came from.
import { Card, CardHeading, SegmentedControl } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import {
  CategoryDonut,
  ChangeBadge,
  TrendChart,
  TrendTable,
  type Direction,
  type Series,
} from "../components/charts";
import { PeriodPicker } from "../components/PeriodPicker";
import { useBudget } from "../context";
import type { DateRange } from "../model/period";
import type { Change, Summary } from "../model/reports";
import "../reports.css";

export default function ReportsSection() {
  return (
    <div className="qm-budget-stack">
      <TrendCard />
      <ComparisonCard />
      <div className="qm-budget-pair">
        <ShareCard kind="expense" />
        <ShareCard kind="income" />
      </div>
    </div>
  );
}

function TrendCard() {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  const [series, setSeries] = useState<Series>("both");
  return (
    <Card className="qm-budget-card" aria-labelledby="qm-budget-trend">
      <CardHeading
        id="qm-budget-trend"
        title={t("reports.trendTitle")}
        eyebrow={t("reports.trendEyebrow")}
        level={2}
        action={
          <SegmentedControl
            label={t("reports.series")}
            value={series}
            onValueChange={(value) => setSeries(value as Series)}
            options={[
              { value: "both", label: t("reports.both") },
              { value: "expenses", label: t("charts.expenses") },
              { value: "income", label: t("charts.income") },
            ]}
          />
        }
      />
      <div className="qm-budget-trend-block">
        <div>
          <TrendChart points={overview.trend} series={series} height={220} />
          <ul className="qm-budget-trend-legend">
            {series !== "expenses" && <li data-series="income">{t("charts.income")}</li>}
            {series !== "income" && <li data-series="expenses">{t("charts.expenses")}</li>}
          </ul>
        </div>
        <TrendTable points={overview.trend} />
      </div>
    </Card>
  );
}

const windowDate: Intl.DateTimeFormatOptions = { day: "numeric", month: "short" };
const windowDateYear: Intl.DateTimeFormatOptions = {
  day: "numeric",
  month: "short",
  year: "numeric",
};

const rows: {
  key: keyof Summary;
  change: "income" | "expenses" | "saved" | "debtPaid" | "remaining";
  label: string;
  direction: Direction;
}[] = [
  { key: "incomeCents", change: "income", label: "charts.income", direction: "rise_good" },
  { key: "expensesCents", change: "expenses", label: "charts.expenses", direction: "rise_bad" },
  { key: "savedCents", change: "saved", label: "charts.saved", direction: "rise_good" },
  { key: "debtPaidCents", change: "debtPaid", label: "reports.debtPaid", direction: "rise_good" },
  {
    key: "remainingCents",
    change: "remaining",
    label: "reports.remaining",
    direction: "rise_good",
  },
];

function ComparisonCard() {
  const { t } = useTranslation("budget");
  const { overview, money, date } = useBudget();
  const comparison = overview.comparison;
  const window = (range: DateRange) =>
    t("reports.window", { from: date(range.from, windowDate), to: date(range.to, windowDateYear) });
  return (
    <Card className="qm-budget-card" aria-labelledby="qm-budget-compare">
      <div className="qm-budget-list-head">
        <CardHeading
          id="qm-budget-compare"
          title={t("reports.compareTitle")}
          eyebrow={
            comparison
              ? t("reports.compareEyebrow", {
                  current: window(comparison.windows.current),
                  previous: window(comparison.windows.previous),
                })
              : undefined
          }
          level={2}
        />
        <PeriodPicker />
      </div>
      {comparison ? (
        <table className="qm-budget-table qm-budget-compare">
          <thead>
            <tr>
              <th scope="col">{t("reports.figure")}</th>
              <th scope="col">{t("reports.thisPeriod")}</th>
              <th scope="col">{t("reports.previous")}</th>
              <th scope="col">{t("reports.change")}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.key}>
                <th scope="row">{t(row.label)}</th>
                <td>{money(comparison.current[row.key])}</td>
                <td>{money(comparison.previous[row.key])}</td>
                <td>
                  <ChangeBadge
                    change={comparison.changes[row.change] as Change}
                    direction={row.direction}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : (
        <p className="qm-budget-empty">{t("reports.allTime")}</p>
      )}
    </Card>
  );
}

function ShareCard(props: { kind: "expense" | "income" }) {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  const expense = props.kind === "expense";
  const id = `qm-budget-share-${props.kind}`;
  return (
    <Card className="qm-budget-card" aria-labelledby={id}>
      <CardHeading
        id={id}
        title={t(expense ? "reports.spendingTitle" : "reports.incomeTitle")}
        level={2}
      />
      <CategoryDonut
        shares={expense ? overview.expensesByCategory : overview.incomeByCategory}
        kind={props.kind}
        limit={7}
        withTable
      />
    </Card>
  );
}
