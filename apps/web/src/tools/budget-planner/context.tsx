// The planner's shared context: the finance bundle, the period chosen in the
// address, today in the account's zone, the figures of the period, the money
// and date formats, and the one editor dialog.
import { createContext, useContext, type ReactNode } from "react";
import { formatMoney, type Currency, type MoneyLanguage } from "../../core/money/money";
import { parseLocalDate } from "../../core/time/localDate";
import { bookingIndex, sumBetween } from "./model/bookingIndex";
import { budgetStatuses, leftToSpend, type BudgetStatus } from "./model/budgets";
import { debtsProgress, type DebtProgress } from "./model/debts";
import { goalsProgress, primaryGoal, type GoalProgress } from "./model/goals";
import {
  buildInsights,
  compare,
  expensesByCategory,
  incomeByCategory,
  monthPoints,
  overviewInsightCount,
  pageInsightCount,
  recentMonthKeys,
  summarize,
  trendMonthKeys,
  type CategoryShare,
  type Comparison,
  type Insight,
  type MonthPoint,
  type Summary,
} from "./model/reports";
import type { FinanceBundle } from "./model/domain";
import { resolvePeriod, type DateRange, type Selection } from "./model/period";
import { buildSchedule, type Schedule } from "./model/schedule";
import type {
  CategoryKind,
  CategoryRecord,
  DebtRecord,
  GoalRecord,
  RuleRecord,
  TransactionRecord,
} from "./model/types";
import type { FinanceActions } from "./actions";
import type { PendingIds } from "./pendingIds";

export type EditorRequest =
  | {
      kind: "transaction";
      row?: TransactionRecord;
      defaults?: Partial<{
        kind: TransactionRecord["kind"];
        categoryId: string | null;
        goalId: string | null;
        debtId: string | null;
        withdrawal: boolean;
      }>;
    }
  | { kind: "category"; row?: CategoryRecord; defaults?: { kind: CategoryKind } }
  | { kind: "rule"; row?: RuleRecord }
  | { kind: "markPaid"; rule: RuleRecord; date: string }
  | { kind: "budget"; categoryId?: string; month?: string }
  | { kind: "goal"; row?: GoalRecord }
  | { kind: "debt"; row?: DebtRecord }
  | { kind: "charge"; debtId?: string };

export interface Overview {
  selection: Selection;
  range: DateRange;
  scheduled: Schedule;
  /** Booked per category in the range: expenses on expense, income on income categories. */
  categorySums: Map<string, number>;
  summary: Summary & { savingsRatePercent: number };
  comparison: Comparison | null;
  statuses: BudgetStatus[];
  leftToSpendCents: number;
  trend: MonthPoint[];
  recentMonths: MonthPoint[];
  expensesByCategory: CategoryShare[];
  incomeByCategory: CategoryShare[];
  goals: GoalProgress[];
  primaryGoal: GoalProgress | null;
  debts: DebtProgress[];
  insights: Insight[];
  allInsights: Insight[];
}

/**
 * The figures of a period. Every sum reads the bookings indexed once per
 * bundle (by month and day, per kind, category, goal and debt), so a new
 * period costs its months and categories, not another pass over every booking.
 */
export function computeOverview(
  bundle: FinanceBundle,
  selection: Selection,
  today: string,
): Overview {
  const { domain } = bundle;
  const index = bookingIndex(domain.transactions);
  const bounds = [index.firstBookedOn, index.lastBookedOn].filter((d): d is string => d !== null);
  const range = resolvePeriod(selection, today, bounds);
  const statuses = budgetStatuses(domain, bundle.warningPercent, range);
  const comparison = compare(index, selection, range, today);
  const goals = goalsProgress(domain, today);
  const primary = primaryGoal(goals);
  const debts = debtsProgress(domain, today);
  const allInsights = buildInsights({
    selection,
    statuses,
    comparison,
    goals,
    primaryGoalId: primary?.goalId ?? null,
    debts,
  }).slice(0, pageInsightCount);
  const summary = summarize(index, range);
  const categorySums = new Map<string, number>();
  for (const category of domain.categories) {
    const sums = (
      category.kind === "expense" ? index.expenseByCategory : index.incomeByCategory
    ).get(category.id);
    const cents = sumBetween(sums, range.from, range.to);
    if (cents !== 0) categorySums.set(category.id, cents);
  }
  const settling = [...index.byRule.values()].flat();
  return {
    selection,
    range,
    scheduled: buildSchedule(domain.rules, settling, range.from, range.to),
    categorySums,
    summary: {
      ...summary,
      savingsRatePercent:
        summary.incomeCents > 0 ? (summary.savedCents / summary.incomeCents) * 100 : 0,
    },
    comparison,
    statuses,
    leftToSpendCents: leftToSpend(statuses),
    trend: monthPoints(index, trendMonthKeys(selection, range), range),
    recentMonths: monthPoints(index, recentMonthKeys(range), range),
    expensesByCategory: expensesByCategory(statuses),
    incomeByCategory: incomeByCategory(index, domain.categories, range),
    goals,
    primaryGoal: primary,
    debts,
    insights: allInsights.slice(0, overviewInsightCount),
    allInsights,
  };
}

export interface BudgetContextValue {
  data: FinanceBundle;
  overview: Overview;
  selection: Selection;
  setSelection: (selection: Selection) => void;
  today: string;
  openEditor: (request: EditorRequest) => void;
  currency: Currency;
  locale: MoneyLanguage;
  language: string;
  money: (cents: number, options?: { signed?: boolean }) => string;
  date: (date: string, options?: Intl.DateTimeFormatOptions) => string;
  monthLabel: (month: string, options?: Intl.DateTimeFormatOptions) => string;
  categoryName: (id: string | null | undefined) => string;
  actions: FinanceActions;
  pending: PendingIds;
}

const BudgetContext = createContext<BudgetContextValue | null>(null);

export function BudgetProvider(props: { value: BudgetContextValue; children: ReactNode }) {
  return <BudgetContext.Provider value={props.value}>{props.children}</BudgetContext.Provider>;
}

export function useBudget(): BudgetContextValue {
  const value = useContext(BudgetContext);
  if (!value) throw new Error("useBudget must be used inside <BudgetProvider>");
  return value;
}

/** The context where there is one, else nothing. */
export function useOptionalBudget(): BudgetContextValue | null {
  return useContext(BudgetContext);
}

/** A calendar date as itself: noon UTC formatted in UTC never slips to another day. */
export function formatCalendarDate(
  date: string,
  language: string,
  options: Intl.DateTimeFormatOptions = { day: "numeric", month: "short" },
): string {
  const { year, month, day } = parseLocalDate(date.length === 7 ? `${date}-01` : date);
  const instant = new Date(Date.UTC(year, month - 1, day, 12));
  if (year < 100) instant.setUTCFullYear(year);
  return calendarFormat(language, options).format(instant);
}

// Making a date format is far dearer than using one, and a long list shows
// the same few formats on every row.
const calendarFormats = new Map<string, Intl.DateTimeFormat>();

function calendarFormat(language: string, options: Intl.DateTimeFormatOptions) {
  const key = `${language}|${JSON.stringify(options)}`;
  let format = calendarFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(language, { ...options, timeZone: "UTC" });
    calendarFormats.set(key, format);
  }
  return format;
}

export function moneyFormatter(currency: Currency, locale: MoneyLanguage) {
  return (cents: number, options?: { signed?: boolean }) =>
    formatMoney(
      Number.isSafeInteger(cents) ? cents : Math.round(cents),
      currency,
      locale,
      options?.signed ?? false,
    );
}
