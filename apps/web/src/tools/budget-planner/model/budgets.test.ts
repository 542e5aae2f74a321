import { describe, expect, it } from "vitest";
import { maxCents } from "../../../core/money/money";
import { bookingIndex, sumBetween } from "./bookingIndex";
import {
  budgetLookups,
  budgetRowsOf,
  budgetState,
  budgetStatuses,
  carryIn,
  leftToSpend,
  monthBase,
  monthBudget,
  type BudgetLookup,
  type BudgetState,
} from "./budgets";
import type { Domain, DomainCategory, DomainTransaction } from "./domain";
import type { GroupType } from "./types";

type BudgetDomain = Pick<Domain, "categories" | "versions" | "overrides" | "transactions">;

const category = (id: string, over: Partial<DomainCategory> = {}): DomainCategory => ({
  id,
  name: id[0]?.toUpperCase() + id.slice(1),
  kind: "expense",
  groupType: "flexible",
  carryover: false,
  archived: false,
  ...over,
});

let serial = 0;
const expense = (
  categoryId: string | null,
  bookedOn: string,
  amountCents: number,
): DomainTransaction => ({
  id: `t${(serial += 1)}`,
  kind: "expense",
  amountCents,
  bookedOn,
  categoryId,
  goalId: null,
  isWithdrawal: false,
  debtId: null,
  recurringRuleId: null,
  occurrenceDate: null,
});

const lookupOf = (domain: BudgetDomain, id: string) =>
  budgetLookups(domain).get(id) as BudgetLookup;

describe("month budgets", () => {
  // Versions 300 from January and 400 from April, a May exception of 250.
  const domain: BudgetDomain = {
    categories: [category("food")],
    versions: [
      { categoryId: "food", effectiveMonth: "2027-04", amountCents: 40000 },
      { categoryId: "food", effectiveMonth: "2027-01", amountCents: 30000 },
    ],
    overrides: [{ categoryId: "food", month: "2027-05", amountCents: 25000 }],
    transactions: [],
  };

  it.each([
    ["2026-12", 0],
    ["2027-01", 30000],
    ["2027-03", 30000],
    ["2027-04", 40000],
    ["2027-05", 25000],
    ["2027-06", 40000],
  ])("in %s is %i", (month, cents) => {
    expect(monthBase(lookupOf(domain, "food"), month)).toBe(cents);
  });

  it("finds the stored version and exception of a month", () => {
    const rows = {
      versions: [
        { id: "v1", category_id: "food", effective_month: "2027-01-01" },
        { id: "v2", category_id: "home", effective_month: "2027-05-01" },
      ],
      overrides: [{ id: "o1", category_id: "food", month: "2027-05-01" }],
    } as unknown as Parameters<typeof budgetRowsOf>[0];
    expect(budgetRowsOf(rows, "food", "2027-05")).toMatchObject({
      version: null,
      override: { id: "o1" },
    });
    expect(budgetRowsOf(rows, "food", "2027-01").version?.id).toBe("v1");
  });
});

describe("carry-over", () => {
  // 100 a month from January; 60 spent in January, 130 in February.
  const carried = (over: Partial<DomainCategory> = {}, more: Partial<BudgetDomain> = {}) => ({
    categories: [category("fun", { carryover: true, ...over })],
    versions: [{ categoryId: "fun", effectiveMonth: "2027-01", amountCents: 10000 }],
    overrides: [],
    transactions: [expense("fun", "2027-01-20", 6000), expense("fun", "2027-02-03", 13000)],
    ...more,
  });

  it.each([
    ["2027-01", 0],
    ["2027-02", 4000],
    ["2027-03", 1000],
  ])("brings into %s %i", (month, cents) => {
    expect(carryIn(lookupOf(carried(), "fun"), true, month)).toBe(cents);
  });

  it("plans March with its carry, and names the month it comes from", () => {
    const domain = carried();
    const [march] = budgetStatuses(domain, 90, { from: "2027-03-01", to: "2027-03-31" });
    expect(march).toMatchObject({
      plannedBaseCents: 10000,
      carryInCents: 1000,
      carryFromMonth: "2027-02",
      plannedCents: 11000,
      state: "on_track",
    });
    expect(monthBudget(domain, "fun", "2027-03")).toEqual({
      categoryId: "fun",
      month: "2027-03",
      baseCents: 10000,
      carryInCents: 1000,
      carryFromMonth: "2027-02",
      availableCents: 11000,
      spentCents: 0,
    });
  });

  it("carries nothing without the switch or in the first budget month", () => {
    const domain = carried({ carryover: false });
    expect(monthBudget(domain, "fun", "2027-03")).toMatchObject({
      carryInCents: 0,
      carryFromMonth: null,
      availableCents: 10000,
    });
    expect(monthBudget(carried(), "fun", "2027-01")).toMatchObject({
      carryInCents: 0,
      carryFromMonth: null,
      spentCents: 6000,
    });
  });

  it("runs the chain on through a version of 0, which ends the plan itself", () => {
    const versions = [
      { categoryId: "fun", effectiveMonth: "2027-01", amountCents: 10000 },
      { categoryId: "fun", effectiveMonth: "2027-03", amountCents: 0 },
    ];
    const open = carried({}, { versions });
    // 40 left in January, 10 after February; March adds nothing and takes 20.
    const spentInMarch = {
      transactions: [...open.transactions, expense("fun", "2027-03-09", 2000)],
    };
    const range = { from: "2027-04-01", to: "2027-04-30" };
    expect(budgetStatuses({ ...open, ...spentInMarch }, 90, range)[0]).toMatchObject({
      plannedBaseCents: 0,
      carryInCents: -1000,
      plannedCents: -1000,
      state: "over",
      overByCents: 1000,
    });
    const plain = carried({ carryover: false }, { versions });
    expect(budgetStatuses(plain, 90, range)[0]).toMatchObject({
      state: "no_budget",
      percent: null,
    });
  });

  it("counts an exception of 0 as no budget unless a rest is carried in", () => {
    const overrides = [{ categoryId: "fun", month: "2027-03", amountCents: 0 }];
    const march = { from: "2027-03-01", to: "2027-03-31" };
    expect(budgetStatuses(carried({ carryover: false }, { overrides }), 90, march)[0]?.state).toBe(
      "no_budget",
    );
    expect(budgetStatuses(carried({}, { overrides }), 90, march)[0]).toMatchObject({
      plannedCents: 1000,
      state: "on_track",
    });
  });
});

interface StateCase {
  name: string;
  planned: number;
  spent: number;
  group: GroupType;
  state: BudgetState;
  hasBudget?: boolean;
}

describe("budget state", () => {
  it.each([
    {
      name: "fixed, spent as planned",
      planned: 10000,
      spent: 10000,
      group: "fixed",
      state: "paid_as_planned",
    },
    {
      name: "flexible, spent as planned",
      planned: 10000,
      spent: 10000,
      group: "flexible",
      state: "near",
    },
    { name: "at the warning share", planned: 10000, spent: 9000, group: "flexible", state: "near" },
    { name: "a cent below it", planned: 10000, spent: 8999, group: "flexible", state: "on_track" },
    { name: "over", planned: 10000, spent: 10001, group: "fixed", state: "over" },
    {
      name: "nothing spent of a plan below zero",
      planned: -500,
      spent: 0,
      group: "flexible",
      state: "over",
    },
    {
      name: "no budget",
      planned: 0,
      spent: 500,
      group: "fixed",
      state: "no_budget",
      hasBudget: false,
    },
  ] satisfies StateCase[])("$name: $state", (c: StateCase) => {
    expect(budgetState(c.planned, c.spent, c.group, c.hasBudget ?? true, 90)).toBe(c.state);
  });
});

describe("budget statuses of a period", () => {
  const categories = [
    category("rent", { groupType: "fixed" }),
    category("food"),
    category("old", { archived: true }),
    category("gone", { archived: true }),
    category("salary", { kind: "income" }),
  ];
  const versions = [
    { categoryId: "rent", effectiveMonth: "2027-01", amountCents: 90000 },
    { categoryId: "food", effectiveMonth: "2027-01", amountCents: 30000 },
  ];
  const transactions = [
    expense("rent", "2027-04-01", 90000),
    expense("food", "2027-02-10", 12000),
    expense("food", "2027-04-02", 5000),
    expense("food", "2027-05-01", 99999), // after the range
    expense("old", "2027-03-15", 700),
    expense(null, "2027-02-01", 300),
    expense("salary", "2027-03-01", 200), // an expense on an income category
    expense("deleted", "2027-04-01", 100),
  ];
  const domain: BudgetDomain = { categories, versions, overrides: [], transactions };
  // Three months on 2 April: April has only begun but counts in full.
  const statuses = budgetStatuses(domain, 90, { from: "2027-02-01", to: "2027-04-02" });

  it("lists categories in order, archived ones only with spending, uncategorized last", () => {
    expect(statuses.map((s) => s.categoryId)).toEqual(["rent", "food", "old", null]);
    expect(statuses.map((s) => [s.plannedCents, s.spentCents, s.percent, s.state])).toEqual([
      [270000, 90000, 33, "on_track"],
      [90000, 17000, 19, "on_track"],
      [0, 700, null, "no_budget"],
      [0, 600, null, "no_budget"],
    ]);
    expect(statuses[3]).toMatchObject({ name: null, groupType: "flexible", archived: false });
  });

  it("leaves to spend what the flexible rows have left", () => {
    // food 900 − 170, old −7, uncategorized −6; rent is fixed.
    expect(leftToSpend(statuses)).toBe(73000 - 700 - 600);
  });

  it("keeps exact percents for a month of a hundred of the largest bookings", () => {
    const huge = Array.from({ length: 100 }, () => expense("food", "2027-03-05", maxCents));
    const [, food] = budgetStatuses(
      { categories, versions, overrides: [], transactions: huge },
      90,
      { from: "2027-03-01", to: "2027-03-31" },
    );
    expect(food).toMatchObject({
      spentCents: 100 * maxCents,
      percent: 333333333333,
      state: "over",
    });
  });
});

describe("sums of a period", () => {
  const index = bookingIndex([
    expense("food", "2027-01-31", 1),
    expense("food", "2027-02-01", 10),
    expense("food", "2027-02-28", 100),
    expense("food", "2027-03-01", 1000),
    expense("food", "2027-03-02", 10000),
  ]);
  const food = index.expenseByCategory.get("food");

  it.each([
    ["2027-01-31", "2027-03-01", 1111],
    ["2027-02-01", "2027-02-28", 110],
    ["2027-02-02", "2027-03-02", 11100],
    ["2027-03-02", "2027-03-02", 10000],
    ["2027-03-03", "2027-01-01", 0],
  ])("from %s to %s is %i", (from, to, cents) => {
    expect(sumBetween(food, from, to)).toBe(cents);
  });
});
