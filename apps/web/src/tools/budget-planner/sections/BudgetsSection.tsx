// "Budgets": what each expense category may cost in the period against what
// it did cost, fixed costs and flexible spending apart.
import { Button, Card, CardHeading, RingChart } from "@quillmoor/ui";
import { Plus } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import { CategoryIcon } from "../components/icons";
import { PeriodPicker } from "../components/PeriodPicker";
import { budgetStatuses, leftToSpend, type BudgetStatus } from "../model/budgets";

export function useBudgetStatuses(): BudgetStatus[] {
  const { data, overview } = useBudget();
  return useMemo(
    () => budgetStatuses(data.domain, data.warningPercent, overview.range),
    [data.domain, data.warningPercent, overview.range],
  );
}

export function useStateText() {
  const { t } = useTranslation("budget");
  const { money } = useBudget();
  return (s: BudgetStatus): string => {
    switch (s.state) {
      case "no_budget":
        return s.spentCents > 0
          ? t("budgets.state.no_budget_spent", { amount: money(s.spentCents) })
          : t("budgets.state.no_budget");
      case "paid_as_planned":
        return t("budgets.state.paid_as_planned");
      case "over":
        return t("budgets.state.over", { amount: money(s.overByCents) });
      case "near":
        return t("budgets.state.near", { amount: money(s.remainingCents) });
      case "on_track":
        return t("budgets.state.on_track", { amount: money(s.remainingCents) });
    }
  };
}

export default function BudgetsSection() {
  const { t } = useTranslation("budget");
  const { data, overview, money, openEditor } = useBudget();
  const statuses = useBudgetStatuses();
  const planned = statuses.reduce((sum, s) => sum + s.plannedCents, 0);
  const spent = statuses.reduce((sum, s) => sum + s.spentCents, 0);
  const left = leftToSpend(statuses);
  const none = data.versions.length === 0 && data.overrides.length === 0;
  const fixed = statuses.filter((s) => s.categoryId !== null && s.groupType === "fixed");
  const flexible = statuses.filter((s) => s.categoryId === null || s.groupType === "flexible");
  const setBudget = () => openEditor({ kind: "budget" });
  return (
    <div className="qm-budget-stack">
      <Card className="qm-budget-card">
        <div className="qm-budget-list-head">
          <dl className="qm-budget-figures">
            <div>
              <dt>{t("budgets.planned")}</dt>
              <dd>{money(planned)}</dd>
            </div>
            <div>
              <dt>{t("budgets.spent")}</dt>
              <dd>{money(spent)}</dd>
            </div>
            <div>
              <dt>{t("budgets.left")}</dt>
              <dd data-negative={left < 0 ? "" : undefined}>{money(left)}</dd>
            </div>
          </dl>
          <Button onClick={setBudget}>
            <Plus size={16} aria-hidden="true" />
            {t("budgets.set")}
          </Button>
        </div>
      </Card>
      <Card className="qm-budget-card" aria-labelledby="qm-budget-vs-actual">
        <div className="qm-budget-list-head">
          <CardHeading
            id="qm-budget-vs-actual"
            title={t("budgets.vsActual")}
            eyebrow={t(
              overview.selection.mode === "month"
                ? "budgets.eyebrowMonth"
                : "budgets.eyebrowLonger",
            )}
            level={2}
          />
          <PeriodPicker />
        </div>
        {none && (
          <div className="qm-budget-empty-line">
            <p className="qm-budget-empty">{t("budgets.empty")}</p>
            <Button variant="quiet" onClick={setBudget}>
              {t("budgets.set")}
            </Button>
          </div>
        )}
        {(
          [
            ["fixed", fixed],
            ["flexible", flexible],
          ] as const
        ).map(([group, rows]) =>
          rows.length === 0 ? null : (
            <section key={group} className="qm-budget-group" aria-labelledby={`qm-budget-${group}`}>
              <h3 id={`qm-budget-${group}`} className="qm-budget-group__title">
                {t(group === "fixed" ? "budgets.fixed" : "budgets.flexible")}
              </h3>
              <ul className="qm-budget-status-grid">
                {rows.map((s) => (
                  <StatusCard key={s.categoryId ?? "uncategorized"} status={s} />
                ))}
              </ul>
            </section>
          ),
        )}
        <p className="qm-budget-footnote">{t("budgets.footnote")}</p>
      </Card>
    </div>
  );
}

function StatusCard(props: { status: BudgetStatus }) {
  const { t } = useTranslation("budget");
  const { data, overview, money, monthLabel, openEditor } = useBudget();
  const stateText = useStateText();
  const s = props.status;
  const icon = data.categories.find((c) => c.id === s.categoryId)?.icon;
  const name =
    s.name === null
      ? t("uncategorized")
      : s.archived
        ? t("transactions.archivedName", { name: s.name })
        : s.name;
  const amounts =
    s.plannedCents === 0
      ? money(s.spentCents)
      : `${money(s.spentCents)} / ${money(s.plannedCents)}`;
  const state = stateText(s);
  const content = (
    <>
      <RingChart
        value={s.percent ?? 0}
        max={100}
        size={64}
        label={t("budgets.ringLabel", { name })}
        valueText={s.percent === null ? "–" : `${s.percent}%`}
      >
        <CategoryIcon icon={icon} size={16} />
        <span className="qm-budget-status__percent">
          {s.percent === null ? "–" : `${s.percent}%`}
        </span>
      </RingChart>
      <span className="qm-budget-status__text">
        <strong className="qm-budget-status__name">{name}</strong>
        <span className="qm-budget-status__amounts">{amounts}</span>
        <span className="qm-budget-status__state" data-state={s.state}>
          {state}
        </span>
        {s.carryFromMonth !== null && (
          <span
            className="qm-budget-status__carry"
            data-negative={s.carryInCents < 0 ? "" : undefined}
          >
            {t("budgets.carry", {
              amount: money(s.carryInCents, { signed: true }),
              month: monthLabel(s.carryFromMonth, { month: "long" }),
            })}
          </span>
        )}
      </span>
    </>
  );
  if (s.categoryId === null) {
    return (
      <li className="qm-budget-status" data-state={s.state}>
        <div className="qm-budget-status__card">{content}</div>
      </li>
    );
  }
  const categoryId = s.categoryId;
  // The card reads as text; one button over the whole of it opens the editor
  // and carries the short label, so the visible words are not read twice.
  return (
    <li className="qm-budget-status" data-state={s.state}>
      <div className="qm-budget-status__card" data-open="">
        <button
          type="button"
          className="qm-budget-status__open"
          aria-label={t("budgets.cardLabel", {
            category: name,
            spent: money(s.spentCents),
            planned: money(s.plannedCents),
            state,
          })}
          onClick={() =>
            openEditor({
              kind: "budget",
              categoryId,
              ...(overview.selection.mode === "month" ? { month: overview.selection.month } : {}),
            })
          }
        />
        {content}
      </div>
    </li>
  );
}
