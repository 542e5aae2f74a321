// The Transactions page: which bookings are listed, in which order, grouped
// by day, with their totals.
import type {
  CategoryRecord,
  DebtRecord,
  GoalRecord,
  TransactionKind,
  TransactionRecord,
} from "./types";
import type { DateRange } from "./period";

export interface ListFilters {
  q?: string | undefined;
  kind?: TransactionKind | undefined;
  /** `none` or a category id. */
  category?: string | undefined;
}

export interface TargetNames {
  savings: string;
  debtPayment: string;
  uncategorized: string;
}

export interface Lookups {
  categories: ReadonlyMap<string, CategoryRecord>;
  goals: ReadonlyMap<string, GoalRecord>;
  debts: ReadonlyMap<string, DebtRecord>;
}

export function lookups(
  categories: readonly CategoryRecord[],
  goals: readonly GoalRecord[],
  debts: readonly DebtRecord[],
): Lookups {
  return {
    categories: new Map(categories.map((c) => [c.id, c])),
    goals: new Map(goals.map((g) => [g.id, g])),
    debts: new Map(debts.map((d) => [d.id, d])),
  };
}

/** The goal's, debt's or category's name a booking goes to. */
export function targetName(row: TransactionRecord, by: Lookups, names: TargetNames): string {
  if (row.kind === "savings") return by.goals.get(row.goal_id ?? "")?.name ?? names.savings;
  if (row.kind === "debt_payment") {
    return by.debts.get(row.debt_id ?? "")?.name ?? names.debtPayment;
  }
  return by.categories.get(row.category_id ?? "")?.name ?? names.uncategorized;
}

/** Later day first; on one day the later made first. */
export function compareBookings(a: TransactionRecord, b: TransactionRecord): number {
  if (a.booked_on !== b.booked_on) return a.booked_on < b.booked_on ? 1 : -1;
  if (a.created_at !== b.created_at) return a.created_at < b.created_at ? 1 : -1;
  return 0;
}

export function filterTransactions(
  rows: readonly TransactionRecord[],
  range: DateRange,
  filters: ListFilters,
  by: Lookups,
  names: TargetNames,
): TransactionRecord[] {
  const needle = (filters.q ?? "").trim().toLowerCase();
  const category = filters.category;
  return rows
    .filter((row) => {
      if (row.deleted_at != null || row.booked_on < range.from || row.booked_on > range.to) {
        return false;
      }
      if (filters.kind && row.kind !== filters.kind) return false;
      if (category) {
        if (row.kind !== "income" && row.kind !== "expense") return false;
        if (category === "none") {
          if (row.category_id !== null && by.categories.has(row.category_id)) return false;
        } else if (row.category_id !== category) return false;
      }
      if (needle === "") return true;
      return [row.description, row.note ?? "", targetName(row, by, names)].some((text) =>
        text.toLowerCase().includes(needle),
      );
    })
    .sort(compareBookings);
}

/** Money in: income and savings withdrawals. */
export function isMoneyIn(row: Pick<TransactionRecord, "kind" | "is_withdrawal">): boolean {
  return row.kind === "income" || (row.kind === "savings" && row.is_withdrawal === true);
}

export function listTotals(rows: readonly TransactionRecord[]): {
  inCents: number;
  outCents: number;
} {
  let inCents = 0;
  let outCents = 0;
  for (const row of rows) {
    if (isMoneyIn(row)) inCents += row.amount.amount_cents;
    else outCents += row.amount.amount_cents;
  }
  return { inCents, outCents };
}

export interface DayGroup {
  day: string;
  rows: TransactionRecord[];
}

/** Consecutive rows of one day under one heading. */
export function groupByDay(rows: readonly TransactionRecord[]): DayGroup[] {
  const groups: DayGroup[] = [];
  for (const row of rows) {
    const last = groups[groups.length - 1];
    if (last && last.day === row.booked_on) last.rows.push(row);
    else groups.push({ day: row.booked_on, rows: [row] });
  }
  return groups;
}

/** Savings and debt payments have no category, so choosing them clears that filter. */
export function withKind(filters: ListFilters, kind: TransactionKind | undefined): ListFilters {
  const clears = kind === "savings" || kind === "debt_payment";
  return { ...filters, kind, category: clears ? undefined : filters.category };
}

export function hasFilters(filters: ListFilters): boolean {
  return Boolean(filters.q || filters.kind || filters.category);
}
