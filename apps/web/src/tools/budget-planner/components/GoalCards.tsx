// The cards of a savings goal and of a debt, full on their pages and compact
// on the overview, each with a fill behind it as far as it has come.
import { Button, ProgressBar, useAnimatedValue } from "@quillmoor/ui";
import { Minus, Pencil, Plus } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import type { DebtProgress } from "../model/debts";
import type { GoalProgress } from "../model/goals";
import { showsRequired, type Outlook } from "../model/pace";
import { WaitingMark } from "./icons";
import { GoalTree } from "./GoalTree";

function CardFrame(props: {
  kind: "goal" | "debt";
  id: string;
  percent: number;
  compact: boolean;
  done: boolean;
  archived: boolean;
  label: string;
  children: ReactNode;
}) {
  const fill = useAnimatedValue(props.percent);
  return (
    <article
      className="qm-goal-card"
      data-kind={props.kind}
      data-compact={props.compact ? "" : undefined}
      data-done={props.done ? "" : undefined}
      data-archived={props.archived ? "" : undefined}
      data-id={props.id}
      aria-label={props.label}
    >
      <span
        className="qm-goal-card__fill"
        style={{ width: `${Math.max(0, Math.min(100, fill))}%` }}
        aria-hidden="true"
      />
      {props.children}
    </article>
  );
}

function Badges(props: { items: (string | false)[] }) {
  const shown = props.items.filter((item): item is string => Boolean(item));
  if (shown.length === 0) return null;
  return (
    <span className="qm-goal-card__badges">
      {shown.map((item) => (
        <span key={item} className="qm-budget-badge">
          {item}
        </span>
      ))}
    </span>
  );
}

export function useOutlookText() {
  const { t } = useTranslation("budget");
  const { money, monthLabel } = useBudget();
  return (kind: "goal" | "debt", outlook: Outlook): string => {
    const base = kind === "goal" ? "goals.outlook" : "debts.outlook";
    switch (outlook.kind) {
      case "overdue":
        return t(`${base}.overdue`, { amount: money(outlook.remainingCents) });
      case "on_track":
      case "projected":
      case "behind":
        return t(`${base}.${outlook.kind}`, { month: monthLabel(outlook.month) });
      default:
        return t(`${base}.${outlook.kind}`);
    }
  };
}

export function GoalCard(props: { goal: GoalProgress; compact?: boolean }) {
  const { t } = useTranslation("budget");
  const { data, money, language, openEditor } = useBudget();
  const outlookText = useOutlookText();
  const { goal } = props;
  const compact = props.compact ?? false;
  const row = data.goals.find((g) => g.id === goal.goalId);
  const percent = new Intl.NumberFormat(language, { maximumFractionDigits: 1 }).format(
    goal.percent,
  );
  const contribute = (withdrawal: boolean) =>
    openEditor({
      kind: "transaction",
      defaults: { kind: "savings", goalId: goal.goalId, withdrawal },
    });
  return (
    <CardFrame
      kind="goal"
      id={goal.goalId}
      percent={goal.progressPercent}
      compact={compact}
      done={goal.reached}
      archived={goal.archived}
      label={goal.name}
    >
      <GoalTree stage={goal.treeStage} size={compact ? 118 : 150} />
      <div className="qm-goal-card__body">
        <h3 className="qm-goal-card__name">
          {goal.name}
          <WaitingMark id={goal.goalId} />
        </h3>
        <Badges
          items={[
            goal.primaryGoal && t("goals.primaryBadge"),
            goal.reached && t("goals.reached"),
            goal.archived && t("goals.archived"),
          ]}
        />
        <p className="qm-goal-card__percent">{t("goals.percent", { percent })}</p>
        <p className="qm-goal-card__figures">
          {t("goals.balanceOf", {
            balance: money(goal.balanceCents),
            target: money(goal.targetCents),
          })}
        </p>
        <ProgressBar
          value={goal.balanceCents}
          max={Math.max(1, goal.targetCents)}
          label={t("goals.progressLabel", { name: goal.name })}
          valueText={t("goals.balanceOf", {
            balance: money(goal.balanceCents),
            target: money(goal.targetCents),
          })}
          size="sm"
        />
        <p className="qm-goal-card__outlook">{outlookText("goal", goal.outlook)}</p>
        {showsRequired(goal.plan) && (
          <p className="qm-goal-card__required">
            {t("goals.required", { amount: money(goal.plan.requiredMonthlyCents) })}
          </p>
        )}
        <div className="qm-goal-card__actions">
          {!goal.archived && (
            <Button size="sm" onClick={() => contribute(false)}>
              <Plus size={14} aria-hidden="true" />
              {t("goals.contribute")}
            </Button>
          )}
          {!goal.archived && !compact && (
            <Button size="sm" variant="quiet" onClick={() => contribute(true)}>
              <Minus size={14} aria-hidden="true" />
              {t("goals.withdraw")}
            </Button>
          )}
          {row && (!compact || goal.archived) && (
            <Button size="sm" variant="quiet" onClick={() => openEditor({ kind: "goal", row })}>
              <Pencil size={14} aria-hidden="true" />
              {t("goals.edit")}
            </Button>
          )}
        </div>
      </div>
    </CardFrame>
  );
}

export function DebtCard(props: { debt: DebtProgress; compact?: boolean }) {
  const { t } = useTranslation("budget");
  const { data, money, date, openEditor } = useBudget();
  const outlookText = useOutlookText();
  const { debt } = props;
  const compact = props.compact ?? false;
  const row = data.debts.find((d) => d.id === debt.debtId);
  const open = !debt.repaid && !debt.archived;
  return (
    <CardFrame
      kind="debt"
      id={debt.debtId}
      percent={debt.progressPercent}
      compact={compact}
      done={debt.repaid}
      archived={debt.archived}
      label={debt.name}
    >
      <div className="qm-goal-card__body">
        <h3 className="qm-goal-card__name">
          {debt.name}
          <WaitingMark id={debt.debtId} />
        </h3>
        <Badges items={[debt.repaid && t("debts.repaid"), debt.archived && t("debts.archived")]} />
        <dl className="qm-goal-card__outstanding">
          <dt>{t("debts.outstanding")}</dt>
          <dd>{money(debt.outstandingCents)}</dd>
        </dl>
        <p className="qm-goal-card__figures">
          {t("debts.paidOf", { paid: money(debt.paidCents), total: money(debt.totalCents) })}
          {debt.chargedCents > 0 && ` · ${t("debts.added", { amount: money(debt.chargedCents) })}`}
        </p>
        <ProgressBar
          value={debt.paidCents}
          max={Math.max(1, debt.totalCents)}
          label={t("debts.progressLabel", { name: debt.name })}
          valueText={t("debts.paidOf", {
            paid: money(debt.paidCents),
            total: money(debt.totalCents),
          })}
          size="sm"
        />
        <p className="qm-goal-card__outlook">{outlookText("debt", debt.outlook)}</p>
        {showsRequired(debt.plan) && (
          <p className="qm-goal-card__required">
            {t("debts.required", { amount: money(debt.plan.requiredMonthlyCents) })}
          </p>
        )}
        {!debt.repaid && (
          <p className="qm-goal-card__note">
            {debt.averageMonthlyCents > 0
              ? t("debts.average", { amount: money(debt.averageMonthlyCents) })
              : t("debts.estimate")}
          </p>
        )}
        {debt.nextPayment && (
          <p className="qm-goal-card__note">
            {t("debts.nextPayment", {
              amount: money(debt.nextPayment.plannedCents),
              date: date(debt.nextPayment.date),
            })}
          </p>
        )}
        <div className="qm-goal-card__actions">
          {open && (
            <Button
              size="sm"
              onClick={() =>
                openEditor({
                  kind: "transaction",
                  defaults: { kind: "debt_payment", debtId: debt.debtId },
                })
              }
            >
              <Plus size={14} aria-hidden="true" />
              {t("debts.recordPayment")}
            </Button>
          )}
          {open && !compact && (
            <Button
              size="sm"
              variant="quiet"
              onClick={() => openEditor({ kind: "charge", debtId: debt.debtId })}
            >
              {t("debts.recordCharge")}
            </Button>
          )}
          {row && !compact && (
            <Button size="sm" variant="quiet" onClick={() => openEditor({ kind: "debt", row })}>
              <Pencil size={14} aria-hidden="true" />
              {t("debts.edit")}
            </Button>
          )}
        </div>
      </div>
    </CardFrame>
  );
}
