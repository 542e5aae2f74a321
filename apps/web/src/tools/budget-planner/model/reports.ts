// What the reports, the insights and the overview's figures say about a
// period: the summary, the comparison with the period before, the months of
// the trend, the split by category and the rule-based observations.
import { compareNames, roundRatio } from "../../../core/money/money";
import {
  addDays,
  addMonths,
  clampDayOfMonth,
  firstDayOfMonth,
  lastDayOfMonth,
  monthKeyOf,
  monthKeysInRange,
  parseLocalDate,
  rangeLength,
} from "../../../core/time/localDate";
import { noCategory, sumBetween, type BookingIndex } from "./bookingIndex";
import type { DateRange, Selection } from "./period";

export interface Summary {
  incomeCents: number;
  expensesCents: number;
  savedCents: number;
  debtPaidCents: number;
  remainingCents: number;
}

export function summarize(index: BookingIndex, range: DateRange): Summary {
  const { from, to } = range;
  const kinds = index.byKind;
  const incomeCents = sumBetween(kinds.income, from, to);
  const expensesCents = sumBetween(kinds.expense, from, to);
  const savedCents = sumBetween(kinds.deposit, from, to) - sumBetween(kinds.withdrawal, from, to);
  const debtPaidCents = sumBetween(kinds.debtPayment, from, to);
  return {
    incomeCents,
    expensesCents,
    savedCents,
    debtPaidCents,
    remainingCents: incomeCents - expensesCents - savedCents - debtPaidCents,
  };
}

/**
 * The share of income saved as a whole percent, from integers: 230 of 400 is
 * 58 (57.5 rounded half up), where a floating quotient would drift to 57.
 * Without income it is 0; a negative saving gives a negative rate.
 */
export function savingsRate(summary: Pick<Summary, "incomeCents" | "savedCents">): number {
  return summary.incomeCents > 0 ? roundRatio(summary.savedCents, summary.incomeCents, 100) : 0;
}

/** A part of a total as a whole percent; an empty total counts as one cent. */
export function sharePercent(cents: number, totalCents: number): number {
  return roundRatio(cents, Math.max(1, totalCents), 100);
}

export type Change = { kind: "no_baseline" } | { kind: "change"; percent: number };

export function change(current: number, previous: number): Change {
  if (previous === 0) return { kind: "no_baseline" };
  return { kind: "change", percent: roundRatio(current - previous, Math.abs(previous), 100) };
}

export interface ComparisonWindows {
  mode: "same_day" | "full_period";
  current: DateRange;
  previous: DateRange;
}

/** The two date ranges a period is compared over; none for all time. */
export function comparisonWindows(
  selection: Selection,
  range: DateRange,
  today: string,
): ComparisonWindows | null {
  if (selection.mode === "all") return null;
  if (selection.mode === "month") {
    const before = addMonths(selection.month, -1);
    if (selection.month === monthKeyOf(today)) {
      // Like with like: the month so far against the same days of the month before.
      return {
        mode: "same_day",
        current: { from: firstDayOfMonth(selection.month), to: today },
        previous: {
          from: firstDayOfMonth(before),
          to: clampDayOfMonth(before, parseLocalDate(today).day),
        },
      };
    }
    return {
      mode: "full_period",
      current: range,
      previous: { from: firstDayOfMonth(before), to: lastDayOfMonth(before) },
    };
  }
  const days = rangeLength(range.from, range.to);
  return {
    mode: "full_period",
    current: range,
    previous: { from: addDays(range.from, -days), to: addDays(range.from, -1) },
  };
}

export interface Comparison {
  windows: ComparisonWindows;
  current: Summary;
  previous: Summary;
  changes: Record<"income" | "expenses" | "saved" | "debtPaid" | "remaining", Change>;
}

export function compare(
  index: BookingIndex,
  selection: Selection,
  range: DateRange,
  today: string,
): Comparison | null {
  const windows = comparisonWindows(selection, range, today);
  if (!windows) return null;
  const current = summarize(index, windows.current);
  const previous = summarize(index, windows.previous);
  return {
    windows,
    current,
    previous,
    changes: {
      income: change(current.incomeCents, previous.incomeCents),
      expenses: change(current.expensesCents, previous.expensesCents),
      saved: change(current.savedCents, previous.savedCents),
      debtPaid: change(current.debtPaidCents, previous.debtPaidCents),
      remaining: change(current.remainingCents, previous.remainingCents),
    },
  };
}

export interface MonthPoint {
  month: string;
  incomeCents: number;
  expensesCents: number;
  savedCents: number;
  debtPaidCents: number;
  inPeriod: boolean;
}

export const maxTrendMonths = 24;

/** The months of the trend chart for a period. */
export function trendMonthKeys(selection: Selection, range: DateRange): string[] {
  const first = monthKeyOf(range.from);
  const last = monthKeyOf(range.to);
  const months = monthKeysInRange(first, last);
  if (selection.mode === "month" || months.length < 3) {
    const sixBack = addMonths(last, -5);
    return monthKeysInRange(first < sixBack ? first : sixBack, last);
  }
  return months.slice(-maxTrendMonths);
}

/** The six months ending with the period's last month. */
export function recentMonthKeys(range: DateRange): string[] {
  const last = monthKeyOf(range.to);
  return monthKeysInRange(addMonths(last, -5), last);
}

export function monthPoints(
  index: BookingIndex,
  months: readonly string[],
  range: DateRange,
): MonthPoint[] {
  const first = monthKeyOf(range.from);
  const last = monthKeyOf(range.to);
  const kinds = index.byKind;
  const of = (sums: { byMonth: Map<string, number> }, month: string) =>
    sums.byMonth.get(month) ?? 0;
  return months.map((month) => ({
    month,
    incomeCents: of(kinds.income, month),
    expensesCents: of(kinds.expense, month),
    savedCents: of(kinds.deposit, month) - of(kinds.withdrawal, month),
    debtPaidCents: of(kinds.debtPayment, month),
    inPeriod: month >= first && month <= last,
  }));
}

/** The rounded mean of what was saved per month over the given months. */
export function averageSaved(points: readonly MonthPoint[]): number {
  if (points.length === 0) return 0;
  return roundRatio(
    points.reduce((sum, point) => sum + point.savedCents, 0),
    points.length,
  );
}

export interface CategoryShare {
  categoryId: string | null;
  name: string | null;
  cents: number;
}

/** Largest first; equal amounts keep the order they came in. */
function largestFirst(shares: CategoryShare[]): CategoryShare[] {
  return shares
    .map((share, index) => ({ share, index }))
    .sort((a, b) => b.share.cents - a.share.cents || a.index - b.index)
    .map(({ share }) => share);
}

/** Expenses by category: the budget rows with something spent. */
export function expensesByCategory(
  statuses: readonly { categoryId: string | null; name: string | null; spentCents: number }[],
): CategoryShare[] {
  return largestFirst(
    statuses
      .filter((status) => status.spentCents > 0)
      .map((status) => ({
        categoryId: status.categoryId,
        name: status.name,
        cents: status.spentCents,
      })),
  );
}

/**
 * Income by category, in the categories' order before sorting; income booked
 * on anything but a live income category counts as uncategorized.
 */
export function incomeByCategory(
  index: BookingIndex,
  categories: readonly { id: string; name: string; kind: "expense" | "income" }[],
  range: DateRange,
): CategoryShare[] {
  const shares: CategoryShare[] = [];
  const incomeIds = new Set<string>();
  for (const category of categories) {
    if (category.kind !== "income") continue;
    incomeIds.add(category.id);
    const cents = sumBetween(index.incomeByCategory.get(category.id), range.from, range.to);
    if (cents > 0) shares.push({ categoryId: category.id, name: category.name, cents });
  }
  let rest = 0;
  for (const [categoryId, sums] of index.incomeByCategory) {
    if (categoryId === noCategory || !incomeIds.has(categoryId)) {
      rest += sumBetween(sums, range.from, range.to);
    }
  }
  if (rest > 0) shares.push({ categoryId: null, name: null, cents: rest });
  return largestFirst(shares);
}

export const otherCategoriesId = "__other";

export interface DonutEntry {
  id: string;
  categoryId: string | null;
  name: string | null;
  cents: number;
}

/** More than `limit` shares become the first limit − 1 and one "Other categories" entry. */
export function reduceShares(shares: readonly CategoryShare[], limit: number): DonutEntry[] {
  const entries = shares.map((share) => ({
    id: share.categoryId ?? "uncategorized",
    ...share,
  }));
  if (entries.length <= limit) return entries;
  const kept = entries.slice(0, limit - 1);
  const rest = entries.slice(limit - 1).reduce((sum, entry) => sum + entry.cents, 0);
  return [...kept, { id: otherCategoriesId, categoryId: null, name: null, cents: rest }];
}

// Insights ------------------------------------------------------------------

export type InsightKind =
  | "over_budget"
  | "near_budget"
  | "spending_less"
  | "spending_more"
  | "goal_reached"
  | "goal_on_track"
  | "goal_behind"
  | "debt_repaid"
  | "debt_on_track"
  | "debt_behind"
  | "calm";

export type InsightTone = "watch" | "good" | "neutral";
export type InsightTarget = "budgets" | "transactions" | "savings" | "debts";

export interface Insight {
  id: string;
  kind: InsightKind;
  tone: InsightTone;
  titleKey: string;
  textKey: string;
  params: Record<string, string | number | boolean | null>;
  target: InsightTarget;
}

export const overviewInsightCount = 3;
export const pageInsightCount = 50;
export const spendingInsightPercent = 10;

/** What the insights read of a budget row. */
export interface StatusLike {
  categoryId: string | null;
  name: string | null;
  state: string;
  overByCents: number;
  percent: number | null;
}

/** A plan towards a target date. */
export interface PlanLike {
  targetMonth: string;
  status: string;
  requiredMonthlyCents: number;
}

export type ProjectionLike = { kind: string; month?: string | null };

export interface GoalLike {
  goalId: string;
  name: string;
  archived: boolean;
  reached: boolean;
  projection: ProjectionLike;
  plan: PlanLike | null;
}

export interface DebtLike {
  debtId: string;
  name: string;
  archived: boolean;
  repaid: boolean;
  debtFree: ProjectionLike;
  plan: PlanLike | null;
}

function insight(
  kind: InsightKind,
  id: string,
  tone: InsightTone,
  target: InsightTarget,
  params: Insight["params"],
): Insight {
  return {
    id,
    kind,
    tone,
    titleKey: `budget.insights.${kind}.title`,
    textKey: `budget.insights.${kind}.text`,
    params,
    target,
  };
}

const projectedMonth = (projection: ProjectionLike) =>
  projection.kind === "projected" ? (projection.month ?? null) : null;

function planParams(plan: PlanLike, projection: ProjectionLike): Insight["params"] {
  const month = projectedMonth(projection);
  return {
    targetMonth: plan.targetMonth,
    projectedMonth: month,
    hasProjection: month !== null,
    requiredMonthlyCents: plan.requiredMonthlyCents,
  };
}

export interface InsightInput {
  selection: Selection;
  statuses: readonly StatusLike[];
  comparison: Comparison | null;
  goals: readonly GoalLike[];
  primaryGoalId: string | null;
  debts: readonly DebtLike[];
}

/** The observations in their fixed order: budgets, spending, goals, debts; else calm. */
export function buildInsights(input: InsightInput): Insight[] {
  const list: Insight[] = [];
  const rowId = (status: StatusLike) => status.categoryId ?? "uncategorized";
  const category = (status: StatusLike) => ({
    category: status.name,
    categoryId: status.categoryId,
  });

  const over = input.statuses
    .filter((status) => status.state === "over")
    .sort((a, b) => b.overByCents - a.overByCents || compareNames(a.name, b.name));
  for (const status of over) {
    list.push(
      insight("over_budget", `over_budget:${rowId(status)}`, "watch", "budgets", {
        ...category(status),
        amountCents: status.overByCents,
      }),
    );
  }

  const near = input.statuses
    .filter((status) => status.state === "near")
    .sort((a, b) => (b.percent ?? 0) - (a.percent ?? 0) || compareNames(a.name, b.name));
  for (const status of near) {
    list.push(
      insight("near_budget", `near_budget:${rowId(status)}`, "watch", "budgets", {
        ...category(status),
        percent: status.percent ?? 0,
      }),
    );
  }

  const expenses = input.comparison?.changes.expenses;
  if (
    input.selection.mode === "month" &&
    expenses?.kind === "change" &&
    Math.abs(expenses.percent) >= spendingInsightPercent
  ) {
    const less = expenses.percent < 0;
    list.push(
      insight(
        less ? "spending_less" : "spending_more",
        "spending_comparison",
        less ? "good" : "watch",
        "transactions",
        { percent: Math.abs(expenses.percent), month: addMonths(input.selection.month, -1) },
      ),
    );
  }

  const goals = input.goals
    .filter((goal) => !goal.archived)
    .sort(
      (a, b) =>
        Number(b.goalId === input.primaryGoalId) - Number(a.goalId === input.primaryGoalId) ||
        compareNames(a.name, b.name),
    );
  for (const goal of goals) {
    const params = { goal: goal.name, goalId: goal.goalId };
    if (goal.reached) {
      list.push(insight("goal_reached", `goal_reached:${goal.goalId}`, "good", "savings", params));
    } else if (goal.plan) {
      const kind = goal.plan.status === "on_track" ? "goal_on_track" : "goal_behind";
      list.push(
        insight(
          kind,
          `${kind}:${goal.goalId}`,
          kind === "goal_on_track" ? "good" : "watch",
          "savings",
          {
            ...params,
            ...planParams(goal.plan, goal.projection),
          },
        ),
      );
    }
  }

  const debts = input.debts
    .filter((debt) => !debt.archived)
    .sort((a, b) => compareNames(a.name, b.name));
  for (const debt of debts) {
    const params = { debt: debt.name, debtId: debt.debtId };
    if (debt.repaid) {
      list.push(insight("debt_repaid", `debt_repaid:${debt.debtId}`, "good", "debts", params));
    } else if (debt.plan) {
      const kind = debt.plan.status === "on_track" ? "debt_on_track" : "debt_behind";
      list.push(
        insight(
          kind,
          `${kind}:${debt.debtId}`,
          kind === "debt_on_track" ? "good" : "watch",
          "debts",
          {
            ...params,
            ...planParams(debt.plan, debt.debtFree),
          },
        ),
      );
    }
  }

  if (list.length === 0) list.push(insight("calm", "calm", "neutral", "transactions", {}));
  return list;
}

// The overview's short lists ----------------------------------------------

/**
 * The budget rows worth a glance: planned or spent, fullest first. A row
 * without a percent ranks above every budget when something was spent on it
 * and below all when not.
 */
export function overviewBudgetRows<
  T extends { plannedCents: number; spentCents: number; percent: number | null },
>(statuses: readonly T[], limit = 6): T[] {
  const rank = (s: T) => s.percent ?? (s.spentCents > 0 ? 101 : -1);
  return statuses
    .filter((s) => s.plannedCents !== 0 || s.spentCents > 0)
    .map((status, index) => ({ status, index }))
    .sort((a, b) => rank(b.status) - rank(a.status) || a.index - b.index)
    .slice(0, limit)
    .map(({ status }) => status);
}

/** Open due dates first, each part in date order; the first `limit`. */
export function overviewDueItems<T extends { status: string; occurrenceDate: string }>(
  items: readonly T[],
  limit = 4,
): T[] {
  const open = items.filter((item) => item.status === "open");
  const rest = items.filter((item) => item.status !== "open");
  return [...open, ...rest].slice(0, limit);
}

// The bills widget ------------------------------------------------------------

export interface WidgetBills<T> {
  /** Open due dates by date, then the paid and paused ones. */
  items: T[];
  next: T | null;
  openCents: number;
  paidCount: number;
  total: number;
}

/** The month's bills: due dates that are not income, of rules that still exist. */
export function widgetBills<
  T extends { ruleId: string; kind: string; status: string; plannedCents: number },
>(items: readonly T[], ruleIds: ReadonlySet<string>): WidgetBills<T> {
  const bills = items.filter((item) => item.kind !== "income" && ruleIds.has(item.ruleId));
  const open = bills.filter((item) => item.status === "open");
  return {
    items: [...open, ...bills.filter((item) => item.status !== "open")],
    next: open[0] ?? null,
    openCents: open.reduce((sum, item) => sum + item.plannedCents, 0),
    paidCount: bills.filter((item) => item.status === "paid").length,
    total: bills.length,
  };
}

export type DueWhen = "today" | "overdue" | "later";

export function dueWhen(date: string, today: string): DueWhen {
  return date === today ? "today" : date < today ? "overdue" : "later";
}
