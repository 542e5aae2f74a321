// The planner's dashboard widgets. Each runs inside a planner scope that reads
// the finance bundle only while a planner widget is shown, always for the
// current month, with its own editor dialog.
import { Button, ErrorState, RingChart, Skeleton, ProgressBar } from "@quillmoor/ui";
import { Check, CircleCheck } from "lucide-react";
import { useCallback, useMemo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../core/api/describeError";
import { monthKeyOf } from "../../core/time/localDate";
import { useToday } from "../../core/time/TodayProvider";
import { useFinance } from "./api";
import { useDueActions } from "./components/dueActions";
import { EditorHost } from "./components/EditorHost";
import { useOutlookText } from "./components/GoalCards";
import { GoalTree } from "./components/GoalTree";
import { BudgetProvider, useBudget, type EditorRequest } from "./context";
import type { FinanceBundle } from "./model/domain";
import type { Selection } from "./model/period";
import { dueWhen, savingsRate, widgetBills } from "./model/reports";
import type { DueItem } from "./model/schedule";
import { HeroButtons, HeroFigures } from "./sections/OverviewSection";
import { usePlannerValue } from "./usePlannerValue";
import "./budget.css";
import "./reports.css";

export type PlannerWidgetSize = "S" | "M" | "L" | "Tall" | "Wide";

const noSelectionChange = () => undefined;

function ScopeWithBundle(props: { bundle: FinanceBundle; children: ReactNode }) {
  const today = useToday();
  const [editor, setEditor] = useState<{ serial: number; request: EditorRequest } | null>(null);
  const openEditor = useCallback(
    (request: EditorRequest) =>
      setEditor((before) => ({ serial: (before?.serial ?? 0) + 1, request })),
    [],
  );
  const month = monthKeyOf(today);
  const selection = useMemo<Selection>(() => ({ mode: "month", month }), [month]);
  const value = usePlannerValue({
    bundle: props.bundle,
    selection,
    setSelection: noSelectionChange,
    today,
    openEditor,
  });
  return (
    <BudgetProvider value={value}>
      {props.children}
      {editor && (
        <EditorHost key={editor.serial} request={editor.request} onClose={() => setEditor(null)} />
      )}
    </BudgetProvider>
  );
}

/** Reads the finance bundle while mounted and gives its widgets the current month. */
export function PlannerScope(props: { children: ReactNode }) {
  const { t } = useTranslation("budget");
  const state = useFinance();
  if (state.status === "pending") return <Skeleton />;
  if (state.status === "error") {
    return (
      <ErrorState
        title={t("loadFailed")}
        description={describeError(state.error)}
        action={<Button onClick={state.retry}>{t("tryAgain")}</Button>}
      />
    );
  }
  return <ScopeWithBundle bundle={state.bundle}>{props.children}</ScopeWithBundle>;
}

export function MonthlyOverviewWidget(props: { size: PlannerWidgetSize; preview?: boolean }) {
  const { t } = useTranslation("budget");
  const { overview, monthLabel, selection, money } = useBudget();
  const rate = Math.max(0, savingsRate(overview.summary));
  const small = props.size === "S";
  return (
    <div className="qm-budget-widget qm-budget-widget--overview" data-size={props.size}>
      <div className="qm-budget-widget__head">
        {!small && <p className="qm-eyebrow">{t("overview.heroEyebrow")}</p>}
        <p className="qm-budget-widget__title">{t("overview.monthTitle")}</p>
        <p className="qm-budget-widget__period">
          {selection.mode === "month" ? monthLabel(selection.month) : null}
        </p>
      </div>
      <HeroFigures comparison={overview.comparison} />
      <div className="qm-budget-widget__rate">
        <RingChart
          value={rate}
          max={100}
          size={small ? 56 : 74}
          label={t("widgets.savingsRate", { percent: rate })}
        >
          <span>{t("charts.percent", { percent: rate })}</span>
        </RingChart>
        <span>
          {!small && (
            <span className="qm-budget-widget__rate-name">{t("overview.savingsRate")}</span>
          )}
          {t("widgets.saved", { amount: money(overview.summary.savedCents) })}
        </span>
      </div>
      {!small && <HeroButtons disabled={props.preview} />}
    </div>
  );
}

function DueLine(props: { item: DueItem }) {
  const { t } = useTranslation("budget");
  const { today, date } = useBudget();
  const when = dueWhen(props.item.occurrenceDate, today);
  if (when === "today")
    return <span className="qm-budget-widget__due">{t("widgets.dueToday")}</span>;
  if (when === "overdue") {
    return (
      <span className="qm-budget-widget__due" data-overdue="">
        {t("widgets.overdueSince", { date: date(props.item.occurrenceDate) })}
      </span>
    );
  }
  return <span className="qm-budget-widget__due">{date(props.item.occurrenceDate)}</span>;
}

export function UpcomingBillsWidget(props: { size: PlannerWidgetSize; preview?: boolean }) {
  const { t } = useTranslation("budget");
  const { overview, data, money, date, openEditor } = useBudget();
  const due = useDueActions();
  const rules = useMemo(() => new Map(data.rules.map((rule) => [rule.id, rule])), [data.rules]);
  const bills = widgetBills(overview.scheduled.items, new Set(rules.keys()));
  const small = props.size === "S";
  if (bills.total === 0) {
    return (
      <div className="qm-budget-widget qm-budget-empty">
        <p>{t("recurring.noneDue")}</p>
        {!small && !props.preview && (
          <Button variant="quiet" onClick={() => openEditor({ kind: "rule" })}>
            {t("recurring.add")}
          </Button>
        )}
      </div>
    );
  }
  if (small) {
    const next = bills.next;
    const rule = next ? rules.get(next.ruleId) : undefined;
    if (!next || !rule) {
      return (
        <div className="qm-budget-widget qm-budget-widget--bills-small">
          <CircleCheck size={20} aria-hidden="true" />
          <p>{t("widgets.allPaid")}</p>
        </div>
      );
    }
    return (
      <div className="qm-budget-widget qm-budget-widget--bills-small">
        <p className="qm-eyebrow">{t("recurring.next")}</p>
        <strong>{rule.description}</strong>
        <span className="qm-budget-widget__amount">{money(next.plannedCents)}</span>
        <DueLine item={next} />
        <Button
          className="qm-budget-widget__wide-button"
          disabled={props.preview}
          onClick={() => due.markPaid(next, rule)}
        >
          {t("recurring.markPaid")}
        </Button>
      </div>
    );
  }
  return (
    <div className="qm-budget-widget qm-budget-widget--bills">
      <div className="qm-budget-widget__bills-head">
        <span>{t("recurring.notYetPaid")}</span>
        <strong>{money(bills.openCents)}</strong>
        <span>{t("widgets.paidOf", { paid: bills.paidCount, total: bills.total })}</span>
      </div>
      <ul className="qm-budget-widget__bills">
        {bills.items.map((item) => {
          const rule = rules.get(item.ruleId);
          if (!rule) return null;
          const paid = item.status === "paid";
          const name = rule.description;
          const when = date(item.occurrenceDate, {
            weekday: "long",
            day: "numeric",
            month: "long",
          });
          return (
            <li
              key={`${item.ruleId}|${item.occurrenceDate}`}
              className="qm-budget-widget__bill"
              data-status={item.status}
            >
              <span className="qm-budget-due__date" aria-hidden="true">
                <strong>{item.occurrenceDate.slice(8, 10)}</strong>
                <small>{date(item.occurrenceDate, { month: "short" })}</small>
              </span>
              <span className="qm-budget-widget__bill-text">
                <span>{name}</span>
                {item.status === "open" && <DueLine item={item} />}
                {item.status === "paused" && (
                  <span className="qm-budget-badge">{t("recurring.paused")}</span>
                )}
              </span>
              <span className="qm-budget-widget__amount">{money(item.plannedCents)}</span>
              {item.status !== "paused" && (
                <button
                  type="button"
                  className="qm-budget-widget__check"
                  aria-pressed={paid}
                  disabled={props.preview}
                  aria-label={
                    paid
                      ? t("recurring.openAgain", { name, date: when })
                      : t("recurring.markPaidLabel", { name, date: when })
                  }
                  onClick={() => (paid ? due.openAgain(item, rule) : due.markPaid(item, rule))}
                >
                  {paid && <Check size={14} aria-hidden="true" />}
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </div>
  );
}

export function SavingsGoalWidget(props: {
  size: PlannerWidgetSize;
  subjectId: string | null;
  preview?: boolean;
}) {
  const { t } = useTranslation("budget");
  const { overview, money, openEditor, language } = useBudget();
  const outlookText = useOutlookText();
  const goal = overview.goals.find((g) => g.goalId === props.subjectId);
  if (!goal) {
    return (
      <div className="qm-budget-widget qm-budget-empty">
        <p>{t("widgets.goalRemoved")}</p>
      </div>
    );
  }
  const small = props.size === "S";
  const ofTarget = t("goals.balanceOf", {
    balance: money(goal.balanceCents),
    target: money(goal.targetCents),
  });
  const percent = new Intl.NumberFormat(language, { maximumFractionDigits: 1 }).format(
    goal.percent,
  );
  return (
    <div
      className="qm-budget-widget qm-budget-widget--goal"
      data-size={props.size}
      style={{ viewTransitionName: `qm-bp-goal-${goal.goalId}` }}
    >
      <GoalTree stage={goal.treeStage} size={small ? 72 : 118} />
      <div className="qm-budget-widget__goal-text">
        <strong>{goal.name}</strong>
        {!small && goal.reached && <span className="qm-budget-badge">{t("goals.reached")}</span>}
        <span className="qm-budget-ov-journey__percent">{t("goals.percent", { percent })}</span>
        <span>{ofTarget}</span>
        {!small && (
          <>
            <ProgressBar
              value={goal.balanceCents}
              max={Math.max(1, goal.targetCents)}
              label={t("widgets.goalProgress", { name: goal.name })}
              valueText={ofTarget}
            />
            <span className="qm-budget-widget__due">{outlookText("goal", goal.outlook)}</span>
            {!goal.archived && !props.preview && (
              <Button
                variant="quiet"
                onClick={() =>
                  openEditor({
                    kind: "transaction",
                    defaults: { kind: "savings", goalId: goal.goalId },
                  })
                }
              >
                {t("widgets.addContribution")}
              </Button>
            )}
          </>
        )}
      </div>
    </div>
  );
}

/** Picks the goal a new savings widget shows; goals already on the board are marked. */
export function SavingsGoalChooser(props: {
  shownGoalIds: readonly string[];
  onChoose: (goalId: string) => void;
}) {
  const { t } = useTranslation("budget");
  const { overview, openEditor } = useBudget();
  const goals = overview.goals.filter((goal) => !goal.archived);
  if (goals.length === 0) {
    return (
      <div className="qm-budget-empty">
        <p>{t("widgets.noGoals")}</p>
        <Button variant="quiet" onClick={() => openEditor({ kind: "goal" })}>
          {t("widgets.createGoal")}
        </Button>
      </div>
    );
  }
  return (
    <fieldset className="qm-budget-chooser">
      <legend>{t("widgets.chooseGoal")}</legend>
      <ul>
        {goals.map((goal) => {
          const shown = props.shownGoalIds.includes(goal.goalId);
          return (
            <li key={goal.goalId}>
              <Button variant="quiet" disabled={shown} onClick={() => props.onChoose(goal.goalId)}>
                {goal.name}
                {shown && <span className="qm-budget-badge">{t("widgets.onDashboard")}</span>}
              </Button>
            </li>
          );
        })}
      </ul>
    </fieldset>
  );
}
