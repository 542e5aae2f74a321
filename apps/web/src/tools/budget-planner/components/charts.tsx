// The planner's charts: change badges, the monthly trend bars, the category
// ring, the small bars of saving and paying off, and the insight rows.
import { Link } from "@tanstack/react-router";
import { ArrowDown, ArrowUp, Lightbulb, Sparkles, TriangleAlert } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import { periodParams, plannerSearch } from "../model/period";
import {
  otherCategoriesId,
  reduceShares,
  sharePercent,
  type CategoryShare,
  type Change,
  type Insight,
  type MonthPoint,
} from "../model/reports";
import { sectionPath } from "../model/sections";
import { useSearch } from "@tanstack/react-router";

/** Whether a rise of the figure is good news (income, saving) or not (expenses). */
export type Direction = "rise_good" | "rise_bad";

export function ChangeBadge(props: { change: Change | undefined; direction: Direction }) {
  const { t } = useTranslation("budget");
  const { change } = props;
  if (!change) return null;
  if (change.kind === "no_baseline") {
    return (
      <span className="qm-budget-change" data-tone="neutral">
        {t("charts.noBaseline")}
      </span>
    );
  }
  const { percent } = change;
  const good = props.direction === "rise_good" ? percent > 0 : percent < 0;
  const tone = percent === 0 ? "neutral" : good ? "good" : "bad";
  const Arrow = percent > 0 ? ArrowUp : percent < 0 ? ArrowDown : null;
  return (
    <span className="qm-budget-change" data-tone={tone}>
      {Arrow && <Arrow size={12} aria-hidden="true" />}
      {t("charts.change", { percent })}
      <span className="visually-hidden"> {t("charts.vsPrevious")}</span>
    </span>
  );
}

export type Series = "both" | "expenses" | "income";

const shortMonth: Intl.DateTimeFormatOptions = { month: "short" };

export function TrendChart(props: {
  points: readonly MonthPoint[];
  series: Series;
  height?: number;
  narrow?: boolean;
}) {
  const { t } = useTranslation("budget");
  const { money, monthLabel } = useBudget();
  const { points, series } = props;
  const showIncome = series !== "expenses";
  const showExpenses = series !== "income";
  let scale = 1;
  for (const point of points) {
    if (showIncome) scale = Math.max(scale, point.incomeCents);
    if (showExpenses) scale = Math.max(scale, point.expensesCents);
  }
  const first = points[0];
  const last = points.at(-1);
  const summary =
    first && last
      ? t("charts.trendSummary", {
          count: points.length,
          from: monthLabel(first.month),
          to: monthLabel(last.month),
        })
      : "";
  const height = (cents: number) => `${Math.max(0, (cents / scale) * 100)}%`;
  return (
    <div
      className="qm-budget-trend"
      data-narrow={props.narrow ? "" : undefined}
      style={{ height: props.height ?? 200 }}
      role="img"
      aria-label={summary}
    >
      {points.map((point) => {
        const hover = [
          showIncome ? `↑ ${money(point.incomeCents)}` : null,
          showExpenses ? `↓ ${money(point.expensesCents)}` : null,
        ]
          .filter(Boolean)
          .join(" · ");
        return (
          <div
            key={point.month}
            className="qm-budget-trend__month"
            data-in-period={point.inPeriod ? "" : undefined}
            title={hover}
          >
            <div className="qm-budget-trend__bars">
              {showIncome && (
                <span
                  className="qm-budget-trend__bar"
                  data-series="income"
                  style={{ height: height(point.incomeCents) }}
                />
              )}
              {showExpenses && (
                <span
                  className="qm-budget-trend__bar"
                  data-series="expenses"
                  data-highlight={point.inPeriod ? "" : undefined}
                  style={{ height: height(point.expensesCents) }}
                />
              )}
            </div>
            <span className="qm-budget-trend__label" aria-hidden="true">
              {monthLabel(point.month, shortMonth)}
            </span>
          </div>
        );
      })}
    </div>
  );
}

const tableMonth: Intl.DateTimeFormatOptions = { month: "short", year: "2-digit" };

export function TrendTable(props: { points: readonly MonthPoint[] }) {
  const { t } = useTranslation("budget");
  const { money, monthLabel } = useBudget();
  return (
    <table className="qm-budget-table">
      <thead>
        <tr>
          <th scope="col">{t("charts.month")}</th>
          <th scope="col">{t("charts.income")}</th>
          <th scope="col">{t("charts.expenses")}</th>
          <th scope="col">{t("charts.saved")}</th>
        </tr>
      </thead>
      <tbody>
        {props.points.map((point) => (
          <tr key={point.month} data-in-period={point.inPeriod ? "" : undefined}>
            <th scope="row">{monthLabel(point.month, tableMonth)}</th>
            <td>{money(point.incomeCents)}</td>
            <td>{money(point.expensesCents)}</td>
            <td>{money(point.savedCents)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

const donutColours = [
  "var(--qm-accent-bright)",
  "var(--qm-accent-light)",
  "var(--qm-accent-mid)",
  "var(--qm-prestige-gold)",
  "var(--qm-accent-dark)",
  "var(--qm-accent-deep)",
];

export function donutColour(index: number): string {
  return (
    donutColours[index] ??
    (index % 2 === 0 ? "var(--qm-status-positive)" : "var(--qm-text-secondary)")
  );
}

const ringRadius = 72;
const ringLength = 2 * Math.PI * ringRadius;
const arcGap = 2.2;

export interface Arc {
  length: number;
  offset: number;
}

/** Each entry's stretch of the ring, with a small gap between arcs when more than one shows. */
export function donutArcs(cents: readonly number[]): Arc[] {
  const total = cents.reduce((sum, value) => sum + Math.max(0, value), 0);
  const gap = cents.filter((value) => value > 0).length > 1 ? arcGap : 0;
  let start = 0;
  return cents.map((value) => {
    const share = total > 0 ? Math.max(0, value) / total : 0;
    const span = share * ringLength;
    const arc = { length: Math.max(0.001, span - gap), offset: start };
    start += span;
    return arc;
  });
}

export function CategoryDonut(props: {
  shares: readonly CategoryShare[];
  kind: "expense" | "income";
  limit: number;
  withTable?: boolean;
}) {
  const { t } = useTranslation("budget");
  const { money, categoryName } = useBudget();
  const search = periodParams(plannerSearch(useSearch({ strict: false })));
  const [active, setActive] = useState<string | null>(null);
  const entries = reduceShares(props.shares, props.limit);
  const total = entries.reduce((sum, entry) => sum + entry.cents, 0);
  if (entries.length === 0) {
    return (
      <p className="qm-budget-empty">
        {t(props.kind === "expense" ? "charts.emptyExpenses" : "charts.emptyIncome")}
      </p>
    );
  }
  const label = (entry: { id: string; categoryId: string | null }) =>
    entry.id === otherCategoriesId ? t("charts.other") : categoryName(entry.categoryId);
  const arcs = donutArcs(entries.map((entry) => entry.cents));
  const shown = entries.find((entry) => entry.id === active);
  const kind = props.kind;
  return (
    <div className="qm-budget-donut-block">
      <div className="qm-budget-donut">
        <svg
          viewBox="0 0 200 200"
          role="img"
          aria-label={t("charts.donutLabel", { total: money(total) })}
        >
          {entries.map((entry, i) => {
            const arc = arcs[i] as Arc;
            return (
              <circle
                key={entry.id}
                cx={100}
                cy={100}
                r={ringRadius}
                fill="none"
                stroke={donutColour(i)}
                strokeWidth={entry.id === active ? 30 : 22}
                strokeDasharray={`${arc.length} ${ringLength}`}
                strokeDashoffset={-arc.offset}
                transform="rotate(-90 100 100)"
              />
            );
          })}
        </svg>
        <div className="qm-budget-donut__centre" aria-hidden="true">
          {shown ? (
            <>
              <span>{label(shown)}</span>
              <strong>{money(shown.cents)}</strong>
              <span>
                {t("charts.percent", {
                  percent: Math.round((shown.cents / Math.max(1, total)) * 100),
                })}
              </span>
            </>
          ) : (
            <>
              <span>{t(kind === "expense" ? "charts.totalSpent" : "charts.totalReceived")}</span>
              <strong>{money(total)}</strong>
            </>
          )}
        </div>
      </div>
      <ul className="qm-budget-legend">
        {entries.map((entry, i) => {
          const text = (
            <>
              <span
                className="qm-budget-legend__dot"
                style={{ background: donutColour(i) }}
                aria-hidden="true"
              />
              <span className="qm-budget-legend__name">{label(entry)}</span>
              <span className="visually-hidden">, </span>
              <span className="qm-budget-legend__amount">{money(entry.cents)}</span>
              {entry.id !== otherCategoriesId && (
                <span className="visually-hidden">. {t("charts.showTransactionsHint")}</span>
              )}
            </>
          );
          const focus = {
            onMouseEnter: () => setActive(entry.id),
            onMouseLeave: () => setActive(null),
            onFocus: () => setActive(entry.id),
            onBlur: () => setActive(null),
          };
          return (
            <li key={entry.id}>
              {entry.id === otherCategoriesId ? (
                <span className="qm-budget-legend__entry" tabIndex={0} {...focus}>
                  {text}
                </span>
              ) : (
                <Link
                  className="qm-budget-legend__entry"
                  to={sectionPath("transactions")}
                  search={{ ...search, kind, category: entry.categoryId ?? "none" } as never}
                  {...focus}
                >
                  {text}
                </Link>
              )}
            </li>
          );
        })}
      </ul>
      {props.withTable && (
        <details className="qm-budget-data">
          <summary>{t("charts.showData")}</summary>
          <table className="qm-budget-table">
            <thead>
              <tr>
                <th scope="col">{t("charts.category")}</th>
                <th scope="col">{t("charts.amount")}</th>
                <th scope="col">{t("charts.share")}</th>
              </tr>
            </thead>
            <tbody>
              {entries.map((entry) => (
                <tr key={entry.id}>
                  <th scope="row">{label(entry)}</th>
                  <td>{money(entry.cents)}</td>
                  <td>{t("charts.percent", { percent: sharePercent(entry.cents, total) })}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </details>
      )}
    </div>
  );
}

/** Small bars of one figure over the recent months, with a table for screen readers. */
export function MonthBars(props: {
  title: string;
  points: readonly MonthPoint[];
  value: (point: MonthPoint) => number;
}) {
  const { money, monthLabel } = useBudget();
  const scale = Math.max(1, ...props.points.map(props.value));
  return (
    <figure className="qm-budget-minibars">
      <figcaption>{props.title}</figcaption>
      <div className="qm-budget-minibars__bars" aria-hidden="true">
        {props.points.map((point) => {
          const cents = props.value(point);
          return (
            <span
              key={point.month}
              className="qm-budget-minibars__bar"
              data-in-period={point.inPeriod ? "" : undefined}
              title={`${monthLabel(point.month, shortMonth)}: ${money(cents)}`}
              style={{ height: `${Math.max(0, cents / scale) * 100}%` }}
            />
          );
        })}
      </div>
      <table className="visually-hidden">
        <tbody>
          {props.points.map((point) => (
            <tr key={point.month}>
              <th scope="row">{monthLabel(point.month)}</th>
              <td>{money(props.value(point))}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </figure>
  );
}

const toneIcons = { watch: TriangleAlert, good: Sparkles, neutral: Lightbulb } as const;

/** The title and text of an insight with its parameters filled in. */
export function useInsightText() {
  const { t } = useTranslation("budget");
  const { money, monthLabel, categoryName } = useBudget();
  return (insight: Insight): { title: string; text: string } => {
    const p = insight.params;
    const values: Record<string, string | number> = {};
    for (const [key, value] of Object.entries(p)) {
      if (typeof value === "string" || typeof value === "number") values[key] = value;
    }
    if ("category" in p) values.category = categoryName(p.categoryId as string | null);
    if (typeof p.amountCents === "number") values.amount = money(p.amountCents);
    if (typeof p.requiredMonthlyCents === "number") values.required = money(p.requiredMonthlyCents);
    if (typeof p.month === "string") values.month = monthLabel(p.month, { month: "long" });
    if (typeof p.targetMonth === "string") values.targetMonth = monthLabel(p.targetMonth);
    values.projectedMonth =
      typeof p.projectedMonth === "string" ? monthLabel(p.projectedMonth) : "";
    values.hasProjection = p.hasProjection === true ? "yes" : "no";
    const key = (full: string) => full.replace(/^budget\./, "");
    return { title: t(key(insight.titleKey), values), text: t(key(insight.textKey), values) };
  };
}

export function InsightList(props: { insights: readonly Insight[]; large?: boolean }) {
  const text = useInsightText();
  const search = periodParams(plannerSearch(useSearch({ strict: false })));
  return (
    <ul className="qm-budget-insights" data-large={props.large ? "" : undefined}>
      {props.insights.map((insight) => {
        const Icon = toneIcons[insight.tone];
        const { title, text: body } = text(insight);
        return (
          <li key={insight.id}>
            <Link
              className="qm-budget-insight"
              data-tone={insight.tone}
              to={sectionPath(insight.target)}
              search={search as never}
            >
              <span className="qm-budget-insight__icon" aria-hidden="true">
                <Icon size={props.large ? 20 : 16} />
              </span>
              <span className="qm-budget-insight__text">
                <strong>{title}</strong>
                <span>{body}</span>
              </span>
            </Link>
          </li>
        );
      })}
    </ul>
  );
}

/** A figure with its label, value and an optional badge and note. */
export function Figure(props: {
  label: string;
  value: string;
  negative?: boolean;
  badge?: ReactNode;
  note?: ReactNode;
}) {
  return (
    <div className="qm-budget-figure">
      <dt>{props.label}</dt>
      <dd>
        <span className="qm-budget-figure__value" data-negative={props.negative ? "" : undefined}>
          {props.value}
        </span>
        {props.badge}
        {props.note && <span className="qm-budget-figure__note">{props.note}</span>}
      </dd>
    </div>
  );
}
