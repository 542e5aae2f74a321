// Monthly budgets: versions that apply from a month on, one-month exceptions,
// the rest carried from month to month, and the status of every expense
// category over a period.
import { roundRatio } from "../../../core/money/money";
import { addMonths, monthKeyOf, monthKeysInRange } from "../../../core/time/localDate";
import { bookingIndex, noCategory, sumBetween } from "./bookingIndex";
import type { Domain, DomainCategory, DomainOverride, DomainVersion } from "./domain";
import type { DateRange } from "./period";
import type { BudgetOverrideRecord, BudgetVersionRecord, GroupType } from "./types";

export interface BudgetLookup {
  categoryId: string;
  /** One-month exceptions: month → cents. */
  overrides: Map<string, number>;
  /** Versions by effective month, ascending. */
  versions: DomainVersion[];
  /** Expense bookings of the category: month → cents. */
  spentByMonth: Map<string, number>;
  /** The earliest month with a version or an exception. */
  firstBudgetMonth: string | null;
}

export function budgetLookup(
  categoryId: string,
  versions: readonly DomainVersion[],
  overrides: readonly DomainOverride[],
  spentByMonth: Map<string, number>,
): BudgetLookup {
  const own = versions
    .filter((v) => v.categoryId === categoryId)
    .sort((a, b) =>
      a.effectiveMonth < b.effectiveMonth ? -1 : a.effectiveMonth > b.effectiveMonth ? 1 : 0,
    );
  const byMonth = new Map<string, number>();
  let first: string | null = own[0]?.effectiveMonth ?? null;
  for (const o of overrides) {
    if (o.categoryId !== categoryId) continue;
    byMonth.set(o.month, o.amountCents);
    if (first === null || o.month < first) first = o.month;
  }
  return { categoryId, overrides: byMonth, versions: own, spentByMonth, firstBudgetMonth: first };
}

type BudgetDomain = Pick<Domain, "categories" | "versions" | "overrides" | "transactions">;

const lookupCache = new WeakMap<BudgetDomain, Map<string, BudgetLookup>>();

/** The lookup of every category that has budget rows or expense bookings, built once per domain. */
export function budgetLookups(domain: BudgetDomain): Map<string, BudgetLookup> {
  let lookups = lookupCache.get(domain);
  if (lookups) return lookups;
  const versions = new Map<string, DomainVersion[]>();
  const overrides = new Map<string, DomainOverride[]>();
  for (const v of domain.versions)
    versions.set(v.categoryId, [...(versions.get(v.categoryId) ?? []), v]);
  for (const o of domain.overrides)
    overrides.set(o.categoryId, [...(overrides.get(o.categoryId) ?? []), o]);
  const spent = bookingIndex(domain.transactions).expenseByCategory;
  lookups = new Map();
  for (const c of domain.categories) {
    lookups.set(
      c.id,
      budgetLookup(
        c.id,
        versions.get(c.id) ?? [],
        overrides.get(c.id) ?? [],
        spent.get(c.id)?.byMonth ?? new Map(),
      ),
    );
  }
  lookupCache.set(domain, lookups);
  return lookups;
}

/** The month's own budget: its exception, else the last version from before it, else 0. */
export function monthBase(lookup: BudgetLookup, month: string): number {
  const override = lookup.overrides.get(month);
  if (override !== undefined) return override;
  let cents = 0;
  for (const v of lookup.versions) {
    if (v.effectiveMonth > month) break;
    cents = v.amountCents;
  }
  return cents;
}

/**
 * What a carryover category brings into `month`: every month from its first
 * budget month on adds its budget and takes its spending. The chain never
 * resets, so overspending lowers the months after it.
 */
export function carryIn(lookup: BudgetLookup, carryover: boolean, month: string): number {
  const first = lookup.firstBudgetMonth;
  if (!carryover || first === null || first >= month) return 0;
  let rest = 0;
  for (const x of monthKeysInRange(first, addMonths(month, -1))) {
    rest += monthBase(lookup, x) - (lookup.spentByMonth.get(x) ?? 0);
  }
  return rest;
}

export interface MonthBudget {
  categoryId: string;
  month: string;
  baseCents: number;
  carryInCents: number;
  /** The month the rest comes from; null when nothing is carried. */
  carryFromMonth: string | null;
  availableCents: number;
  spentCents: number;
}

/** One category's budget for one month, as the budget editor shows it. */
export function monthBudget(domain: BudgetDomain, categoryId: string, month: string): MonthBudget {
  const lookup =
    budgetLookups(domain).get(categoryId) ??
    budgetLookup(categoryId, domain.versions, domain.overrides, new Map());
  const category = domain.categories.find((c) => c.id === categoryId);
  const baseCents = monthBase(lookup, month);
  const carryInCents = carryIn(lookup, category?.carryover === true, month);
  return {
    categoryId,
    month,
    baseCents,
    carryInCents,
    carryFromMonth: carryInCents === 0 ? null : addMonths(month, -1),
    availableCents: baseCents + carryInCents,
    spentCents: lookup.spentByMonth.get(month) ?? 0,
  };
}

export type BudgetState = "no_budget" | "paid_as_planned" | "over" | "near" | "on_track";

export interface BudgetStatus {
  /** null for the row of uncategorized spending. */
  categoryId: string | null;
  name: string | null;
  groupType: GroupType;
  archived: boolean;
  plannedBaseCents: number;
  carryInCents: number;
  /** The month the carry comes from; null when nothing is carried. */
  carryFromMonth: string | null;
  plannedCents: number;
  spentCents: number;
  remainingCents: number;
  overByCents: number;
  percent: number | null;
  state: BudgetState;
}

export function budgetState(
  plannedCents: number,
  spentCents: number,
  groupType: GroupType,
  hasBudget: boolean,
  warningPercent: number,
): BudgetState {
  if (!hasBudget) return "no_budget";
  if (groupType === "fixed" && plannedCents > 0 && spentCents === plannedCents) {
    return "paid_as_planned";
  }
  if (spentCents > plannedCents) return "over";
  // In big integers: a year of large bookings times 100 passes 2^53.
  if (BigInt(spentCents) * 100n >= BigInt(plannedCents) * BigInt(warningPercent)) return "near";
  return "on_track";
}

function status(
  category: Pick<DomainCategory, "id" | "name" | "groupType" | "archived"> | null,
  plannedBaseCents: number,
  carryInCents: number,
  carryFromMonth: string | null,
  spentCents: number,
  warningPercent: number,
): BudgetStatus {
  const plannedCents = plannedBaseCents + carryInCents;
  const hasBudget = plannedBaseCents !== 0 || carryInCents !== 0;
  const groupType = category?.groupType ?? "flexible";
  return {
    categoryId: category?.id ?? null,
    name: category?.name ?? null,
    groupType,
    archived: category?.archived ?? false,
    plannedBaseCents,
    carryInCents,
    carryFromMonth: carryInCents === 0 ? null : carryFromMonth,
    plannedCents,
    spentCents,
    remainingCents: plannedCents - spentCents,
    overByCents: Math.max(0, spentCents - plannedCents),
    percent: hasBudget && plannedCents > 0 ? roundRatio(spentCents, plannedCents, 100) : null,
    state: budgetState(plannedCents, spentCents, groupType, hasBudget, warningPercent),
  };
}

/**
 * One status per expense category over the range, in category order, and a
 * last row for expenses without a live expense category. Every month the
 * range touches counts with its full budget.
 */
export function budgetStatuses(
  domain: BudgetDomain,
  warningPercent: number,
  range: DateRange,
): BudgetStatus[] {
  const lookups = budgetLookups(domain);
  const spent = bookingIndex(domain.transactions).expenseByCategory;
  const firstMonth = monthKeyOf(range.from);
  const months = monthKeysInRange(firstMonth, monthKeyOf(range.to));
  const carryFrom = addMonths(firstMonth, -1);
  const statuses: BudgetStatus[] = [];
  const expenseIds = new Set<string>();
  for (const category of domain.categories) {
    if (category.kind !== "expense") continue;
    expenseIds.add(category.id);
    const lookup = lookups.get(category.id);
    let plannedBase = 0;
    let carry = 0;
    if (lookup && lookup.firstBudgetMonth !== null) {
      for (const month of months) plannedBase += monthBase(lookup, month);
      carry = carryIn(lookup, category.carryover, firstMonth);
    }
    const spentCents = sumBetween(spent.get(category.id), range.from, range.to);
    const hasBudget = plannedBase !== 0 || carry !== 0;
    if (category.archived && !hasBudget && spentCents === 0) continue;
    statuses.push(status(category, plannedBase, carry, carryFrom, spentCents, warningPercent));
  }
  let uncategorized = 0;
  for (const [categoryId, sums] of spent) {
    if (categoryId === noCategory || !expenseIds.has(categoryId)) {
      uncategorized += sumBetween(sums, range.from, range.to);
    }
  }
  if (uncategorized > 0) statuses.push(status(null, 0, 0, null, uncategorized, warningPercent));
  return statuses;
}

/** What flexible budgets still allow: planned minus spent over the flexible rows. */
export function leftToSpend(statuses: readonly BudgetStatus[]): number {
  let cents = 0;
  for (const s of statuses) if (s.groupType === "flexible") cents += s.plannedCents - s.spentCents;
  return cents;
}

/** The stored version and exception of a category in a month, if any. */
export function budgetRowsOf(
  rows: { versions: readonly BudgetVersionRecord[]; overrides: readonly BudgetOverrideRecord[] },
  categoryId: string,
  month: string,
): { version: BudgetVersionRecord | null; override: BudgetOverrideRecord | null } {
  return {
    version:
      rows.versions.find(
        (v) => v.category_id === categoryId && v.effective_month.slice(0, 7) === month,
      ) ?? null,
    override:
      rows.overrides.find((o) => o.category_id === categoryId && o.month.slice(0, 7) === month) ??
      null,
  };
}
