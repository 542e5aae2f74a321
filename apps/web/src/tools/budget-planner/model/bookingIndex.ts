// The bookings summed once per month and per day, by kind, category, goal,
// debt and rule. Every figure of a period reads these sums instead of walking
// all bookings again for each month or category; a period's sum touches its
// whole months once and the days of at most two partial months.
import {
  addDays,
  firstDayOfMonth,
  earlierDate,
  lastDayOfMonth,
  laterDate,
  monthKeysInRange,
} from "../../../core/time/localDate";
import type { DomainTransaction } from "./domain";

export interface Sums {
  byMonth: Map<string, number>;
  byDay: Map<string, number>;
  total: number;
}

export interface KindSums {
  income: Sums;
  expense: Sums;
  /** Savings deposits, without withdrawals. */
  deposit: Sums;
  withdrawal: Sums;
  debtPayment: Sums;
}

export interface BookingIndex {
  byKind: KindSums;
  /** Expense bookings by the category id they carry; "" for none. */
  expenseByCategory: Map<string, Sums>;
  /** Income bookings by the category id they carry; "" for none. */
  incomeByCategory: Map<string, Sums>;
  goalDeposits: Map<string, Sums>;
  goalWithdrawals: Map<string, Sums>;
  debtPayments: Map<string, Sums>;
  /** Bookings that settle a due date, by rule. */
  byRule: Map<string, DomainTransaction[]>;
  /** Earliest and latest booking date, null without bookings. */
  firstBookedOn: string | null;
  lastBookedOn: string | null;
}

export const noCategory = "";

function emptySums(): Sums {
  return { byMonth: new Map(), byDay: new Map(), total: 0 };
}

function add(sums: Sums, date: string, cents: number) {
  const month = date.slice(0, 7);
  sums.byMonth.set(month, (sums.byMonth.get(month) ?? 0) + cents);
  sums.byDay.set(date, (sums.byDay.get(date) ?? 0) + cents);
  sums.total += cents;
}

function addTo(map: Map<string, Sums>, key: string, date: string, cents: number) {
  let sums = map.get(key);
  if (!sums) {
    sums = emptySums();
    map.set(key, sums);
  }
  add(sums, date, cents);
}

export function buildBookingIndex(transactions: readonly DomainTransaction[]): BookingIndex {
  const index: BookingIndex = {
    byKind: {
      income: emptySums(),
      expense: emptySums(),
      deposit: emptySums(),
      withdrawal: emptySums(),
      debtPayment: emptySums(),
    },
    expenseByCategory: new Map(),
    incomeByCategory: new Map(),
    goalDeposits: new Map(),
    goalWithdrawals: new Map(),
    debtPayments: new Map(),
    byRule: new Map(),
    firstBookedOn: null,
    lastBookedOn: null,
  };
  for (const t of transactions) {
    const date = t.bookedOn;
    const cents = t.amountCents;
    if (index.firstBookedOn === null || date < index.firstBookedOn) index.firstBookedOn = date;
    if (index.lastBookedOn === null || date > index.lastBookedOn) index.lastBookedOn = date;
    switch (t.kind) {
      case "income":
        add(index.byKind.income, date, cents);
        addTo(index.incomeByCategory, t.categoryId ?? noCategory, date, cents);
        break;
      case "expense":
        add(index.byKind.expense, date, cents);
        addTo(index.expenseByCategory, t.categoryId ?? noCategory, date, cents);
        break;
      case "savings":
        if (t.isWithdrawal) {
          add(index.byKind.withdrawal, date, cents);
          if (t.goalId !== null) addTo(index.goalWithdrawals, t.goalId, date, cents);
        } else {
          add(index.byKind.deposit, date, cents);
          if (t.goalId !== null) addTo(index.goalDeposits, t.goalId, date, cents);
        }
        break;
      case "debt_payment":
        add(index.byKind.debtPayment, date, cents);
        if (t.debtId !== null) addTo(index.debtPayments, t.debtId, date, cents);
        break;
    }
    if (t.recurringRuleId !== null && t.occurrenceDate !== null) {
      const list = index.byRule.get(t.recurringRuleId);
      if (list) list.push(t);
      else index.byRule.set(t.recurringRuleId, [t]);
    }
  }
  return index;
}

const cache = new WeakMap<readonly DomainTransaction[], BookingIndex>();

/** The index of a list of bookings, built once per list. */
export function bookingIndex(transactions: readonly DomainTransaction[]): BookingIndex {
  let index = cache.get(transactions);
  if (!index) {
    index = buildBookingIndex(transactions);
    cache.set(transactions, index);
  }
  return index;
}

/** The sum of the bookings dated from `from` to `to`, both included. */
export function sumBetween(sums: Sums | undefined, from: string, to: string): number {
  if (!sums || sums.byMonth.size === 0 || from > to) return 0;
  let total = 0;
  for (const month of monthKeysInRange(from.slice(0, 7), to.slice(0, 7))) {
    const cents = sums.byMonth.get(month);
    if (cents === undefined) continue;
    const first = firstDayOfMonth(month);
    const last = lastDayOfMonth(month);
    if (from <= first && last <= to) {
      total += cents;
      continue;
    }
    const end = earlierDate(last, to);
    for (let day = laterDate(first, from); day <= end; day = addDays(day, 1)) {
      total += sums.byDay.get(day) ?? 0;
    }
  }
  return total;
}

/** The sum of the whole months from `from` to `to` (YYYY-MM), both included. */
export function sumOfMonths(sums: Sums | undefined, from: string, to: string): number {
  if (!sums || from > to) return 0;
  let total = 0;
  for (const month of monthKeysInRange(from, to)) total += sums.byMonth.get(month) ?? 0;
  return total;
}
