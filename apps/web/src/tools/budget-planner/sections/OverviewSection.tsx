// The planner's overview: the period's figures, and one card from each
// section in a twelve-column grid.
import { Button, Card, CardHeading, SegmentedControl } from "@quillmoor/ui";
import { Link, useSearch } from "@tanstack/react-router";
import { Plus } from "lucide-react";
import { useMemo, useState, type CSSProperties, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import {
  CategoryDonut,
  ChangeBadge,
  Figure,
  InsightList,
  MonthBars,
  TrendChart,
} from "../components/charts";
import { PeriodPicker, usePeriodLabel } from "../components/PeriodPicker";
import { DebtCard as DebtJourney, GoalCard as GoalJourney } from "../components/GoalCards";
import { useBudget } from "../context";
import type { BudgetStatus } from "../model/budgets";
import { featuredDebt } from "../model/debts";
import { periodParams, plannerSearch } from "../model/period";
import {
  averageSaved,
  overviewBudgetRows,
  overviewDueItems,
  savingsRate,
  type Comparison,
} from "../model/reports";
import { nextMarkedItem } from "../model/schedule";
import { sectionPath, type SectionKey } from "../model/sections";
import { compareBookings, lookups } from "../model/transactions";
import type { TransactionRecord } from "../model/types";
import { useStateText } from "./BudgetsSection";
import { DueRow } from "./RecurringSection";
import { BookingRow } from "./TransactionsSection";
import "../reports.css";

export default function OverviewSection() {
  return (
    <div className="qm-budget-overview">
      <Hero />
      <BudgetCard />
      <BillsCard />
      <RecentCard />
      <AnalysisCard />
      <InsightsCard />
      <div className="qm-budget-overview__journeys" data-tour="ovGoals">
        <GoalCard />
        <DebtCard />
      </div>
      <ProgressCard />
    </div>
  );
}

function OverviewCard(props: {
  id: string;
  title: string;
  eyebrow?: string;
  width: number;
  tour?: string;
  action?: ReactNode;
  children: ReactNode;
}) {
  return (
    <Card
      className="qm-budget-card qm-budget-ov-card"
      style={{ gridColumn: `span ${props.width}` }}
      data-tour={props.tour}
      aria-labelledby={props.id}
    >
      <CardHeading
        id={props.id}
        title={props.title}
        eyebrow={props.eyebrow}
        level={2}
        action={props.action}
      />
      {props.children}
    </Card>
  );
}

function ViewAll(props: { section: SectionKey }) {
  const { t } = useTranslation("budget");
  const search = periodParams(plannerSearch(useSearch({ strict: false })));
  return (
    <Link className="qm-budget-viewall" to={sectionPath(props.section)} search={search}>
      {t("overview.viewAll", { section: t(`sections.${props.section}`) })}
    </Link>
  );
}

/** The saved and debt note under "Remaining", when either is not zero. */
function useRemainingNote(saved: number, debt: number): string | undefined {
  const { t } = useTranslation("budget");
  const { money } = useBudget();
  if (saved === 0 && debt === 0) return undefined;
  return t("overview.afterNote", { saved: money(saved), debt: money(debt) });
}

export function HeroFigures(props: { comparison: Comparison | null }) {
  const { t } = useTranslation("budget");
  const { overview, money } = useBudget();
  const s = overview.summary;
  const changes = props.comparison?.changes;
  const note = useRemainingNote(s.savedCents, s.debtPaidCents);
  return (
    <dl className="qm-budget-hero__figures">
      <Figure
        label={t("overview.income")}
        value={money(s.incomeCents)}
        negative={s.incomeCents < 0}
        badge={<ChangeBadge change={changes?.income} direction="rise_good" />}
      />
      <Figure
        label={t("overview.expenses")}
        value={money(s.expensesCents)}
        negative={s.expensesCents < 0}
        badge={<ChangeBadge change={changes?.expenses} direction="rise_bad" />}
      />
      <Figure
        label={t("overview.remaining")}
        value={money(s.remainingCents)}
        negative={s.remainingCents < 0}
        badge={<ChangeBadge change={changes?.remaining} direction="rise_good" />}
        note={note}
      />
    </dl>
  );
}

export function HeroButtons(props: { disabled?: boolean }) {
  const { t } = useTranslation("budget");
  const { openEditor, selection } = useBudget();
  return (
    <div className="qm-budget-hero__actions">
      <Button
        onClick={() => openEditor({ kind: "transaction" })}
        aria-keyshortcuts="n"
        disabled={props.disabled}
      >
        <Plus size={16} aria-hidden="true" />
        {t("quickAdd")}
        <kbd className="qm-budget-kbd" aria-hidden="true">
          {t("quickAddHint")}
        </kbd>
      </Button>
      <Button
        variant="quiet"
        disabled={props.disabled}
        onClick={() =>
          openEditor({
            kind: "budget",
            month: selection.mode === "month" ? selection.month : undefined,
          })
        }
      >
        {t("overview.setBudget")}
      </Button>
    </div>
  );
}

function Hero() {
  const { t } = useTranslation("budget");
  const { overview, selection } = useBudget();
  const label = usePeriodLabel();
  return (
    <Card
      className="qm-budget-card qm-budget-hero"
      style={{ gridColumn: "span 12" }}
      data-tour="overview"
      aria-labelledby="qm-budget-hero"
    >
      <div className="qm-budget-hero__head">
        <div>
          <p className="qm-eyebrow">{t("overview.heroEyebrow")}</p>
          <h2 id="qm-budget-hero" className="qm-budget-hero__title">
            {t(selection.mode === "month" ? "overview.monthTitle" : "overview.title")}
          </h2>
          <p className="qm-budget-hero__period">{label}</p>
        </div>
        <PeriodPicker />
      </div>
      <HeroFigures comparison={overview.comparison} />
      <HeroButtons />
    </Card>
  );
}

function BudgetRow(props: { status: BudgetStatus }) {
  const { t } = useTranslation("budget");
  const { money, categoryName } = useBudget();
  const stateText = useStateText();
  const s = props.status;
  const percent = s.percent ?? 0;
  return (
    <li className="qm-budget-ov-budget" data-state={s.state}>
      <span className="qm-budget-ov-budget__name">
        {s.categoryId === null ? t("uncategorized") : (s.name ?? categoryName(s.categoryId))}
        {s.groupType === "fixed" && <span className="qm-budget-tag">{t("overview.fixed")}</span>}
      </span>
      <span className="qm-budget-ov-budget__amounts">
        {s.plannedCents === 0
          ? money(s.spentCents)
          : `${money(s.spentCents)} / ${money(s.plannedCents)}`}
      </span>
      <span
        className="qm-budget-bar"
        data-over={percent > 100 ? "" : undefined}
        style={{ "--qm-budget-bar": `${Math.min(100, Math.max(0, percent))}%` } as CSSProperties}
        aria-hidden="true"
      />
      <span className="qm-budget-ov-budget__state">{stateText(s)}</span>
      {s.percent !== null && (
        <span className="qm-budget-ov-budget__percent">
          {t("charts.percent", { percent: s.percent })}
        </span>
      )}
    </li>
  );
}

function SetBudgetButton() {
  const { t } = useTranslation("budget");
  const { openEditor, selection } = useBudget();
  return (
    <Button
      variant="quiet"
      onClick={() =>
        openEditor({
          kind: "budget",
          month: selection.mode === "month" ? selection.month : undefined,
        })
      }
    >
      {t("overview.setBudget")}
    </Button>
  );
}

function BudgetCard() {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  const rows = overviewBudgetRows(overview.statuses);
  return (
    <OverviewCard
      id="qm-budget-ov-budget"
      title={t("overview.budgetTitle")}
      eyebrow={t("overview.budgetEyebrow")}
      width={4}
      tour="ovBudget"
    >
      {rows.length === 0 ? (
        <div className="qm-budget-empty">
          <p>{t("overview.budgetEmpty")}</p>
          <SetBudgetButton />
        </div>
      ) : (
        <ul className="qm-budget-ov-budgets">
          {rows.map((status) => (
            <BudgetRow key={status.categoryId ?? "uncategorized"} status={status} />
          ))}
        </ul>
      )}
      <ViewAll section="budgets" />
    </OverviewCard>
  );
}

function BillsCard() {
  const { t } = useTranslation("budget");
  const { overview, data, money, openEditor } = useBudget();
  const s = overview.scheduled;
  const rules = new Map(data.rules.map((rule) => [rule.id, rule]));
  const next = nextMarkedItem(s.items);
  const items = overviewDueItems(s.items);
  return (
    <OverviewCard
      id="qm-budget-ov-bills"
      title={t("overview.billsTitle")}
      eyebrow={t("overview.billsEyebrow")}
      width={4}
      tour="ovBills"
    >
      {items.length === 0 ? (
        <div className="qm-budget-empty">
          <p>{t("recurring.noneDue")}</p>
          <Button variant="quiet" onClick={() => openEditor({ kind: "rule" })}>
            {t("recurring.add")}
          </Button>
        </div>
      ) : (
        <>
          <p className="qm-budget-ov-note">
            {t("overview.billsScheduled", { amount: money(s.notYetPaidCents) })}
          </p>
          <ul className="qm-budget-rows qm-budget-rows--dense">
            {items.map((item) => {
              const rule = rules.get(item.ruleId);
              return rule ? (
                <DueRow
                  key={`${item.ruleId}|${item.occurrenceDate}`}
                  item={item}
                  rule={rule}
                  next={item === next}
                />
              ) : null;
            })}
          </ul>
        </>
      )}
      <ViewAll section="recurring" />
    </OverviewCard>
  );
}

/** The newest `count` bookings of the range, without sorting them all. */
export function newestBookings(
  rows: readonly TransactionRecord[],
  from: string,
  to: string,
  count: number,
): TransactionRecord[] {
  const kept: TransactionRecord[] = [];
  for (const row of rows) {
    if (row.booked_on < from || row.booked_on > to) continue;
    const last = kept[count - 1];
    if (kept.length === count && last && compareBookings(row, last) >= 0) continue;
    kept.push(row);
    kept.sort(compareBookings);
    if (kept.length > count) kept.pop();
  }
  return kept;
}

function RecentCard() {
  const { t } = useTranslation("budget");
  const { overview, data, openEditor } = useBudget();
  const rows = useMemo(
    () => newestBookings(data.transactions, overview.range.from, overview.range.to, 5),
    [data.transactions, overview.range],
  );
  const by = useMemo(
    () => lookups(data.categories, data.goals, data.debts),
    [data.categories, data.goals, data.debts],
  );
  const names = {
    savings: t("kinds.savings"),
    debtPayment: t("kinds.debt_payment"),
    uncategorized: t("uncategorized"),
  };
  return (
    <OverviewCard
      id="qm-budget-ov-recent"
      title={t("overview.recentTitle")}
      width={4}
      tour="ovRecent"
    >
      {rows.length === 0 ? (
        <div className="qm-budget-empty">
          <p>{t("overview.recentEmpty")}</p>
          <Button variant="quiet" onClick={() => openEditor({ kind: "transaction" })}>
            {t("transactions.new")}
          </Button>
        </div>
      ) : (
        <ul className="qm-budget-ov-recent">
          {rows.map((row) => (
            <li key={row.id}>
              <BookingRow row={row} by={by} names={names} />
            </li>
          ))}
        </ul>
      )}
      <ViewAll section="transactions" />
    </OverviewCard>
  );
}

function AnalysisCard() {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  const [show, setShow] = useState<"expense" | "income">("expense");
  return (
    <OverviewCard
      id="qm-budget-ov-analysis"
      title={t("overview.analysisTitle")}
      eyebrow={t("overview.analysisEyebrow")}
      width={9}
      tour="ovAnalysis"
      action={
        <SegmentedControl
          label={t("overview.show")}
          value={show}
          onValueChange={(value) => setShow(value === "income" ? "income" : "expense")}
          options={[
            { value: "expense", label: t("charts.expenses") },
            { value: "income", label: t("charts.income") },
          ]}
        />
      }
    >
      <div className="qm-budget-analysis">
        <TrendChart
          points={overview.trend}
          series={show === "expense" ? "expenses" : "income"}
          height={150}
          narrow
        />
        <CategoryDonut
          key={show}
          shares={show === "expense" ? overview.expensesByCategory : overview.incomeByCategory}
          kind={show}
          limit={6}
        />
      </div>
    </OverviewCard>
  );
}

function InsightsCard() {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  return (
    <OverviewCard id="qm-budget-ov-insights" title={t("overview.insightsTitle")} width={3}>
      <InsightList insights={overview.insights} />
      <ViewAll section="insights" />
    </OverviewCard>
  );
}

function GoalCard() {
  const { t } = useTranslation("budget");
  const { overview, openEditor } = useBudget();
  const goal = overview.primaryGoal;
  return (
    <OverviewCard id="qm-budget-ov-goal" title={t("overview.goalTitle")} width={6}>
      {goal ? (
        <GoalJourney goal={goal} compact />
      ) : (
        <div className="qm-budget-empty">
          <p>{t("overview.goalEmpty")}</p>
          <Button variant="quiet" onClick={() => openEditor({ kind: "goal" })}>
            {t("overview.createGoal")}
          </Button>
        </div>
      )}
      <ViewAll section="savings" />
    </OverviewCard>
  );
}

function DebtCard() {
  const { t } = useTranslation("budget");
  const { overview, money, openEditor } = useBudget();
  const live = overview.debts.filter((debt) => !debt.archived);
  const debt = featuredDebt(overview.debts);
  const outstanding = live.reduce((sum, d) => sum + d.outstandingCents, 0);
  return (
    <OverviewCard
      id="qm-budget-ov-debt"
      title={t("overview.debtTitle")}
      eyebrow={
        live.length > 0
          ? t("overview.debtEyebrow", { count: live.length, amount: money(outstanding) })
          : undefined
      }
      width={6}
    >
      {debt ? (
        <DebtJourney debt={debt} compact />
      ) : (
        <div className="qm-budget-empty">
          <p>{t("overview.debtEmpty")}</p>
          <Button variant="quiet" onClick={() => openEditor({ kind: "debt" })}>
            {t("overview.registerDebt")}
          </Button>
        </div>
      )}
      <ViewAll section="debts" />
    </OverviewCard>
  );
}

function ProgressCard() {
  const { t } = useTranslation("budget");
  const { overview, money } = useBudget();
  const period = usePeriodLabel();
  const s = overview.summary;
  return (
    <OverviewCard
      id="qm-budget-ov-progress"
      title={t("overview.progressTitle")}
      eyebrow={t("overview.progressEyebrow", { period })}
      width={4}
      tour="ovProgress"
    >
      <dl className="qm-budget-figures qm-budget-figures--progress">
        <Figure label={t("overview.saved")} value={money(s.savedCents)} />
        <Figure
          label={t("overview.savingsRate")}
          value={t("charts.percent", { percent: Math.max(0, savingsRate(s)) })}
          note={t("overview.ofIncome")}
        />
        <Figure label={t("overview.debtPaid")} value={money(s.debtPaidCents)} />
        <Figure label={t("overview.avgSaved")} value={money(averageSaved(overview.recentMonths))} />
      </dl>
      <div className="qm-budget-minibars-pair">
        <MonthBars
          title={t("overview.savedPerMonth")}
          points={overview.recentMonths}
          value={(point) => point.savedCents}
        />
        <MonthBars
          title={t("overview.paidPerMonth")}
          points={overview.recentMonths}
          value={(point) => point.debtPaidCents}
        />
      </div>
    </OverviewCard>
  );
}
