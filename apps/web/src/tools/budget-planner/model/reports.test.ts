import { describe, expect, it } from "vitest";
import { maxCents } from "../../../core/money/money";
import { lastDayOfMonth } from "../../../core/time/localDate";
import type { DomainTransaction } from "./domain";
import { buildBookingIndex } from "./bookingIndex";
import type { Selection } from "./period";
import {
  averageSaved,
  buildInsights,
  change,
  compare,
  comparisonWindows,
  expensesByCategory,
  incomeByCategory,
  monthPoints,
  overviewBudgetRows,
  overviewDueItems,
  widgetBills,
  dueWhen,
  recentMonthKeys,
  reduceShares,
  savingsRate,
  sharePercent,
  summarize,
  trendMonthKeys,
  type DebtLike,
  type GoalLike,
  type InsightInput,
  type StatusLike,
} from "./reports";

let serial = 0;
function booking(
  kind: DomainTransaction["kind"],
  bookedOn: string,
  amountCents: number,
  over: Partial<DomainTransaction> = {},
): DomainTransaction {
  serial += 1;
  return {
    id: `t${serial}`,
    kind,
    amountCents,
    bookedOn,
    categoryId: null,
    goalId: null,
    isWithdrawal: false,
    debtId: null,
    recurringRuleId: null,
    occurrenceDate: null,
    ...over,
  };
}

const month = (m: string): Selection => ({ mode: "month", month: m });
const march = { from: "2027-03-01", to: "2027-03-31" };

describe("summary and change", () => {
  it("adds up a range with savings net of withdrawals", () => {
    const index = buildBookingIndex([
      booking("income", "2027-03-01", 200000),
      booking("expense", "2027-03-15", 80000),
      booking("savings", "2027-03-20", 40000),
      booking("savings", "2027-03-21", 10000, { isWithdrawal: true }),
      booking("debt_payment", "2027-03-31", 5000),
      booking("income", "2027-04-01", 999),
    ]);
    expect(summarize(index, march)).toEqual({
      incomeCents: 200000,
      expensesCents: 80000,
      savedCents: 30000,
      debtPaidCents: 5000,
      remainingCents: 85000,
    });
  });

  it.each([
    { income: 200000, saved: 30000, rate: 15 },
    { income: 0, saved: 30000, rate: 0 },
    { income: 40000, saved: 23000, rate: 58 },
    { income: 40000, saved: -23000, rate: -58 },
    { income: 100, saved: maxCents * 100, rate: 100 * maxCents },
  ])("saving $saved of $income is a rate of $rate", ({ income, saved, rate }) => {
    expect(savingsRate({ incomeCents: income, savedCents: saved })).toBe(rate);
  });

  it.each([
    { cents: 230, total: 400, percent: 58 },
    { cents: 0, total: 0, percent: 0 },
    { cents: maxCents * 100, total: maxCents * 300, percent: 33 },
  ])("a share of $cents in $total is $percent %", ({ cents, total, percent }) => {
    expect(sharePercent(cents, total)).toBe(percent);
  });

  it.each([
    { current: 150, previous: 0, result: { kind: "no_baseline" } },
    { current: 15000, previous: 20000, result: { kind: "change", percent: -25 } },
    { current: 100, previous: -200, result: { kind: "change", percent: 150 } },
    { current: 0, previous: 1, result: { kind: "change", percent: -100 } },
    // A month of a hundred bookings of the largest amount, against one cent.
    {
      current: 100 * maxCents,
      previous: 1,
      result: { kind: "change", percent: 100 * (100 * maxCents - 1) },
    },
  ])("$current against $previous", ({ current, previous, result }) => {
    expect(change(current, previous)).toEqual(result);
  });
});

describe("comparison windows", () => {
  it.each([
    {
      name: "the current month on the 10th: same days of the month before",
      selection: month("2027-05"),
      today: "2027-05-10",
      result: {
        mode: "same_day",
        current: { from: "2027-05-01", to: "2027-05-10" },
        previous: { from: "2027-04-01", to: "2027-04-10" },
      },
    },
    {
      name: "31 March: February ends on its last day",
      selection: month("2027-03"),
      today: "2027-03-31",
      result: {
        mode: "same_day",
        current: { from: "2027-03-01", to: "2027-03-31" },
        previous: { from: "2027-02-01", to: "2027-02-28" },
      },
    },
    {
      name: "31 March of a leap year",
      selection: month("2028-03"),
      today: "2028-03-31",
      result: {
        mode: "same_day",
        current: { from: "2028-03-01", to: "2028-03-31" },
        previous: { from: "2028-02-01", to: "2028-02-29" },
      },
    },
    {
      name: "a past month in full against the whole month before, across a year",
      selection: month("2027-01"),
      today: "2027-05-10",
      result: {
        mode: "full_period",
        current: { from: "2027-01-01", to: "2027-01-31" },
        previous: { from: "2026-12-01", to: "2026-12-31" },
      },
    },
    {
      name: "six months against the same number of days right before",
      selection: { mode: "6m" } as Selection,
      today: "2027-05-10",
      result: {
        mode: "full_period",
        current: { from: "2026-12-01", to: "2027-05-10" },
        previous: { from: "2026-06-23", to: "2026-11-30" },
      },
    },
  ])("$name", ({ selection, today, result }) => {
    const range =
      selection.mode === "month"
        ? { from: `${selection.month}-01`, to: lastDayOfMonth(selection.month) }
        : { from: "2026-12-01", to: today };
    const windows = comparisonWindows(selection, range, today);
    expect(windows).toEqual(result);
  });

  it("has nothing to compare for all time", () => {
    expect(comparisonWindows({ mode: "all" }, march, "2027-03-10")).toBeNull();
  });

  it("compares the sums of both windows", () => {
    const index = buildBookingIndex([
      booking("expense", "2027-04-10", 20000),
      booking("expense", "2027-04-11", 99999),
      booking("expense", "2027-05-03", 15000),
    ]);
    const result = compare(
      index,
      month("2027-05"),
      { from: "2027-05-01", to: "2027-05-31" },
      "2027-05-10",
    );
    expect(result?.previous.expensesCents).toBe(20000);
    expect(result?.changes.expenses).toEqual({ kind: "change", percent: -25 });
    expect(result?.changes.income).toEqual({ kind: "no_baseline" });
  });
});

describe("trend months", () => {
  it.each([
    {
      name: "a month shows the six months ending with it",
      selection: month("2027-03"),
      range: march,
      trend: ["2026-10", "2026-11", "2026-12", "2027-01", "2027-02", "2027-03"],
    },
    {
      name: "a short custom range also gets six months",
      selection: { mode: "custom", from: "2027-02-15", to: "2027-03-02" } as Selection,
      range: { from: "2027-02-15", to: "2027-03-02" },
      trend: ["2026-10", "2026-11", "2026-12", "2027-01", "2027-02", "2027-03"],
    },
    {
      name: "a longer period shows its own months",
      selection: { mode: "12m" } as Selection,
      range: { from: "2026-04-01", to: "2027-03-10" },
      trend: Array.from({ length: 12 }, (_, i) =>
        i < 9 ? `2026-${String(i + 4).padStart(2, "0")}` : `2027-0${i - 8}`,
      ),
    },
  ])("$name", ({ selection, range, trend }) => {
    expect(trendMonthKeys(selection, range)).toEqual(trend);
    expect(recentMonthKeys(range)).toEqual(trend.slice(-6));
  });

  it("keeps at most the last 24 months of a long period", () => {
    const months = trendMonthKeys({ mode: "all" }, { from: "2022-01-01", to: "2027-03-10" });
    expect(months).toHaveLength(24);
    expect([months[0], months.at(-1)]).toEqual(["2025-04", "2027-03"]);
  });

  it("sums whole months, marks those in the period and averages the saving", () => {
    const index = buildBookingIndex([
      booking("income", "2027-02-28", 5000),
      booking("savings", "2027-03-31", 100),
      booking("savings", "2027-03-01", 30, { isWithdrawal: true }),
      booking("debt_payment", "2027-01-15", 700),
    ]);
    const points = monthPoints(index, ["2027-01", "2027-02", "2027-03"], {
      from: "2027-03-05",
      to: "2027-03-07",
    });
    expect(points).toEqual([
      {
        month: "2027-01",
        incomeCents: 0,
        expensesCents: 0,
        savedCents: 0,
        debtPaidCents: 700,
        inPeriod: false,
      },
      {
        month: "2027-02",
        incomeCents: 5000,
        expensesCents: 0,
        savedCents: 0,
        debtPaidCents: 0,
        inPeriod: false,
      },
      {
        month: "2027-03",
        incomeCents: 0,
        expensesCents: 0,
        savedCents: 70,
        debtPaidCents: 0,
        inPeriod: true,
      },
    ]);
    // 70 over three months rounds half up from 23.33 to 23.
    expect(averageSaved(points)).toBe(23);
  });
});

describe("by category", () => {
  const categories = [
    { id: "salary", name: "Salary", kind: "income" as const },
    { id: "side", name: "Side income", kind: "income" as const },
    { id: "food", name: "Food", kind: "expense" as const },
  ];

  it("counts income on an expense category, a deleted one or none as uncategorized", () => {
    const index = buildBookingIndex([
      booking("income", "2027-03-01", 300000, { categoryId: "salary" }),
      booking("income", "2027-03-02", 2000, { categoryId: "food" }),
      booking("income", "2027-03-03", 1000, { categoryId: "gone" }),
      booking("income", "2027-03-04", 500),
      booking("income", "2027-03-05", 3500, { categoryId: "side" }),
      booking("income", "2027-04-01", 99, { categoryId: "side" }),
    ]);
    expect(incomeByCategory(index, categories, march)).toEqual([
      { categoryId: "salary", name: "Salary", cents: 300000 },
      { categoryId: "side", name: "Side income", cents: 3500 },
      { categoryId: null, name: null, cents: 3500 },
    ]);
  });

  it("takes the budget rows with spending, largest first, equal ones in row order", () => {
    const rows = [
      { categoryId: "a", name: "A", spentCents: 100 },
      { categoryId: "b", name: "B", spentCents: 0 },
      { categoryId: "c", name: "C", spentCents: 300 },
      { categoryId: null, name: null, spentCents: 100 },
    ];
    expect(expensesByCategory(rows).map((share) => share.categoryId)).toEqual(["c", "a", null]);
  });

  it("reduces nine categories to five and the other categories on the overview", () => {
    const shares = Array.from({ length: 9 }, (_, i) => ({
      categoryId: `c${i}`,
      name: `C${i}`,
      cents: (9 - i) * 100,
    }));
    const donut = reduceShares(shares, 6);
    expect(donut.map((entry) => entry.id)).toEqual(["c0", "c1", "c2", "c3", "c4", "__other"]);
    expect(donut[5]?.cents).toBe(400 + 300 + 200 + 100);
    expect(reduceShares(shares.slice(0, 6), 6)).toHaveLength(6);
    expect(
      reduceShares(shares, 7)
        .map((entry) => entry.id)
        .at(-1),
    ).toBe("__other");
  });
});

describe("insights", () => {
  const status = (over: Partial<StatusLike>): StatusLike => ({
    categoryId: "c",
    name: "C",
    state: "on_track",
    overByCents: 0,
    percent: 50,
    ...over,
  });
  const goal = (over: Partial<GoalLike>): GoalLike => ({
    goalId: "g",
    name: "Goal",
    archived: false,
    reached: false,
    projection: { kind: "no_pace" },
    plan: null,
    ...over,
  });
  const debt = (over: Partial<DebtLike>): DebtLike => ({
    debtId: "d",
    name: "Debt",
    archived: false,
    repaid: false,
    debtFree: { kind: "no_pace" },
    plan: null,
    ...over,
  });
  const base: InsightInput = {
    selection: month("2027-05"),
    statuses: [],
    comparison: null,
    goals: [],
    primaryGoalId: null,
    debts: [],
  };
  const withExpenseChange = (previous: number, current: number) =>
    compare(
      buildBookingIndex([
        booking("expense", "2027-04-05", previous),
        booking("expense", "2027-05-05", current),
      ]),
      month("2027-05"),
      { from: "2027-05-01", to: "2027-05-31" },
      "2027-06-02",
    );

  it("says calm when nothing stands out", () => {
    expect(buildInsights(base)).toEqual([
      {
        id: "calm",
        kind: "calm",
        tone: "neutral",
        titleKey: "budget.insights.calm.title",
        textKey: "budget.insights.calm.text",
        params: {},
        target: "transactions",
      },
    ]);
  });

  it.each([
    { current: 9040, kind: "spending_less" }, // −9.6 % rounds to −10
    { current: 9060, kind: null }, // −9.4 % rounds to −9
    { current: 11000, kind: "spending_more" },
  ])("spending of $current against 10000 gives $kind", ({ current, kind }) => {
    const list = buildInsights({ ...base, comparison: withExpenseChange(10000, current) });
    expect(list[0]?.kind).toBe(kind ?? "calm");
    if (kind) {
      expect(list[0]?.id).toBe("spending_comparison");
      expect(list[0]?.params).toEqual({ percent: 10, month: "2027-04" });
    }
  });

  it("compares spending only for a month", () => {
    const list = buildInsights({
      ...base,
      selection: { mode: "6m" },
      comparison: withExpenseChange(10000, 5000),
    });
    expect(list.map((entry) => entry.kind)).toEqual(["calm"]);
  });

  it("lists everything in its order with ids and params", () => {
    const list = buildInsights({
      ...base,
      statuses: [
        status({ categoryId: "b", name: "beta", state: "over", overByCents: 500, percent: 150 }),
        status({ categoryId: "a", name: "Alpha", state: "over", overByCents: 500, percent: 120 }),
        status({ categoryId: null, name: null, state: "over", overByCents: 900, percent: null }),
        status({ categoryId: "n1", name: "Near", state: "near", percent: 91 }),
        status({ categoryId: "n2", name: "Nearer", state: "near", percent: 99 }),
        status({ categoryId: "ok", state: "on_track" }),
      ],
      comparison: withExpenseChange(10000, 20000),
      primaryGoalId: "z",
      goals: [
        goal({ goalId: "a", name: "Alps", reached: true }),
        goal({ goalId: "old", name: "Old", archived: true, reached: true }),
        goal({ goalId: "none", name: "No plan" }),
        goal({
          goalId: "late",
          name: "Late",
          plan: { targetMonth: "2027-03", status: "overdue", requiredMonthlyCents: 60000 },
        }),
        goal({
          goalId: "z",
          name: "Zoo",
          projection: { kind: "projected", month: "2027-09" },
          plan: { targetMonth: "2027-12", status: "on_track", requiredMonthlyCents: 7500 },
        }),
      ],
      debts: [
        debt({
          debtId: "car",
          name: "Car",
          debtFree: { kind: "projected", month: "2029-01" },
          plan: { targetMonth: "2028-06", status: "behind", requiredMonthlyCents: 40000 },
        }),
        debt({ debtId: "b", name: "Bank", repaid: true }),
      ],
    });
    expect(list.map((entry) => [entry.id, entry.tone, entry.target])).toEqual([
      ["over_budget:uncategorized", "watch", "budgets"],
      ["over_budget:a", "watch", "budgets"],
      ["over_budget:b", "watch", "budgets"],
      ["near_budget:n2", "watch", "budgets"],
      ["near_budget:n1", "watch", "budgets"],
      ["spending_comparison", "watch", "transactions"],
      ["goal_on_track:z", "good", "savings"],
      ["goal_reached:a", "good", "savings"],
      ["goal_behind:late", "watch", "savings"],
      ["debt_repaid:b", "good", "debts"],
      ["debt_behind:car", "watch", "debts"],
    ]);
    expect(list[0]?.params).toEqual({ category: null, categoryId: null, amountCents: 900 });
    expect(list[3]?.params).toEqual({ category: "Nearer", categoryId: "n2", percent: 99 });
    expect(list[6]?.params).toEqual({
      goal: "Zoo",
      goalId: "z",
      targetMonth: "2027-12",
      projectedMonth: "2027-09",
      hasProjection: true,
      requiredMonthlyCents: 7500,
    });
    // A passed target date is behind plan, with no pace to show.
    expect(list[8]?.params).toMatchObject({ projectedMonth: null, hasProjection: false });
    expect(list[10]?.params).toMatchObject({ debt: "Car", projectedMonth: "2029-01" });
  });
});

describe("the overview's short lists", () => {
  it("orders budget rows by percent, unbudgeted spending on top, and takes six", () => {
    const row = (id: string, plannedCents: number, spentCents: number, percent: number | null) => ({
      id,
      plannedCents,
      spentCents,
      percent,
    });
    const rows = [
      row("idle", 0, 0, null),
      row("half", 100, 50, 50),
      row("spent", 0, 70, null),
      row("over", 100, 130, 130),
      row("zero", 100, 0, 0),
      row("carried-below", -50, 0, null),
      row("a", 100, 10, 10),
      row("b", 100, 10, 10),
    ];
    expect(overviewBudgetRows(rows).map((r) => r.id)).toEqual([
      "over",
      "spent",
      "half",
      "a",
      "b",
      "zero",
    ]);
  });

  it("puts open due dates first", () => {
    const items = [
      { id: 1, status: "paid", occurrenceDate: "2027-03-01" },
      { id: 2, status: "open", occurrenceDate: "2027-03-05" },
      { id: 3, status: "paused", occurrenceDate: "2027-03-02" },
      { id: 4, status: "open", occurrenceDate: "2027-03-09" },
      { id: 5, status: "paid", occurrenceDate: "2027-03-10" },
    ];
    expect(overviewDueItems(items).map((item) => item.id)).toEqual([2, 4, 1, 3]);
  });
});

describe("the bills widget", () => {
  it("keeps the month's bills of live rules, open ones first, and counts them", () => {
    const item = (ruleId: string, kind: string, status: string, date: string, cents: number) => ({
      ruleId,
      kind,
      status,
      occurrenceDate: date,
      plannedCents: cents,
    });
    const bills = widgetBills(
      [
        item("rent", "expense", "paid", "2027-03-01", 90000),
        item("salary", "income", "open", "2027-03-02", 300000),
        item("gone", "expense", "open", "2027-03-03", 500),
        item("gym", "expense", "open", "2027-03-10", 3000),
        item("loan", "debt_payment", "open", "2027-03-15", 20000),
        item("tv", "expense", "paused", "2027-03-20", 1000),
      ],
      new Set(["rent", "salary", "gym", "loan", "tv"]),
    );
    expect(bills.items.map((i) => i.ruleId)).toEqual(["gym", "loan", "rent", "tv"]);
    expect(bills.next?.ruleId).toBe("gym");
    expect([bills.openCents, bills.paidCount, bills.total]).toEqual([23000, 1, 4]);
    expect(widgetBills([], new Set()).next).toBeNull();
  });

  it.each([
    { date: "2027-03-10", when: "today" },
    { date: "2027-03-09", when: "overdue" },
    { date: "2027-03-11", when: "later" },
  ])("a due date of $date is $when on 10 March", ({ date, when }) => {
    expect(dueWhen(date, "2027-03-10")).toBe(when);
  });
});
