import { describe, expect, it } from "vitest";
import {
  filterTransactions,
  groupByDay,
  listTotals,
  lookups,
  withKind,
  type ListFilters,
} from "./transactions";
import type { CategoryRecord, GoalRecord, TransactionRecord } from "./types";

const stamp = {
  created_at: "2026-03-01T10:00:00Z",
  updated_at: "2026-03-01T10:00:00Z",
  deleted_at: null,
};

function booking(id: string, over: Partial<TransactionRecord> = {}): TransactionRecord {
  return {
    id,
    ...stamp,
    kind: "expense",
    description: id,
    amount: { amount_cents: 1000, currency: "EUR" },
    booked_on: "2026-03-10",
    category_id: null,
    goal_id: null,
    is_withdrawal: false,
    debt_id: null,
    note: null,
    recurring_rule_id: null,
    occurrence_date: null,
    ...over,
  };
}

const food: CategoryRecord = {
  id: "food",
  ...stamp,
  name: "Groceries",
  icon: "utensils",
  kind: "expense",
  group_type: "flexible",
  carryover: false,
  archived: false,
  sort_order: 1,
};
const trip: GoalRecord = {
  id: "trip",
  ...stamp,
  name: "Lisbon trip",
  target: { amount_cents: 100000, currency: "EUR" },
  starting: { amount_cents: 0, currency: "EUR" },
  target_date: null,
  primary_goal: false,
  archived: false,
};

const rows = [
  booking("rewe", { category_id: "food", note: "weekly shop" }),
  booking("kiosk"),
  booking("old-cat", { category_id: "deleted-category", booked_on: "2026-03-12" }),
  booking("salary", {
    kind: "income",
    booked_on: "2026-03-01",
    amount: { amount_cents: 300000, currency: "EUR" },
  }),
  booking("deposit", { kind: "savings", goal_id: "trip", booked_on: "2026-03-05" }),
  booking("back", {
    kind: "savings",
    goal_id: "trip",
    is_withdrawal: true,
    booked_on: "2026-03-06",
    amount: { amount_cents: 500, currency: "EUR" },
  }),
  booking("loan", { kind: "debt_payment", debt_id: "gone" }),
  booking("april", { booked_on: "2026-04-01" }),
  booking("later-made", { created_at: "2026-03-10T12:00:00Z" }),
  booking("removed", { deleted_at: "2026-03-11T00:00:00Z" }),
];
const by = lookups([food], [trip], []);
const names = { savings: "Savings", debtPayment: "Debt payment", uncategorized: "Uncategorized" };
const march = { from: "2026-03-01", to: "2026-03-31" };
const ids = (filters: ListFilters) =>
  filterTransactions(rows, march, filters, by, names).map((r) => r.id);

describe("the transactions list", () => {
  it.each<[string, ListFilters, string[]]>([
    [
      "everything of the period, newest first",
      {},
      ["old-cat", "later-made", "rewe", "kiosk", "loan", "back", "deposit", "salary"],
    ],
    ["one kind", { kind: "savings" }, ["back", "deposit"]],
    [
      "uncategorized, also with a deleted category",
      { category: "none" },
      ["old-cat", "later-made", "kiosk", "salary"],
    ],
    ["one category", { category: "food" }, ["rewe"]],
    ["a goal's name", { q: "  LISBON " }, ["back", "deposit"]],
    ["a note", { q: "weekly" }, ["rewe"]],
    [
      "the word Uncategorized in any case",
      { q: "uNcAtEgOrIzEd" },
      ["old-cat", "later-made", "kiosk", "salary"],
    ],
    ["a missing debt's fallback name", { q: "debt payment" }, ["loan"]],
    ["nothing", { q: "nothing like it" }, []],
  ])("%s", (_name, filters, expected) => {
    expect(ids(filters)).toEqual(expected);
  });

  it("adds income and withdrawals as in, everything else as out", () => {
    expect(listTotals(filterTransactions(rows, march, {}, by, names))).toEqual({
      inCents: 300500,
      outCents: 6000,
    });
  });

  it("groups consecutive rows by day", () => {
    const groups = groupByDay(filterTransactions(rows, march, {}, by, names));
    expect(groups.map((g) => [g.day, g.rows.length])).toEqual([
      ["2026-03-12", 1],
      ["2026-03-10", 4],
      ["2026-03-06", 1],
      ["2026-03-05", 1],
      ["2026-03-01", 1],
    ]);
  });

  it("clears the category when savings or debt payments are chosen", () => {
    expect(withKind({ category: "food", q: "a" }, "savings")).toEqual({
      q: "a",
      category: undefined,
      kind: "savings",
    });
    expect(withKind({ category: "food" }, "income")).toEqual({ category: "food", kind: "income" });
  });
});
