import { describe, expect, it } from "vitest";
import { bookingIndex } from "./bookingIndex";
import { debtCheck, debtsProgress, featuredDebt } from "./debts";
import type { DomainDebt, DomainGoal, DomainRule, DomainTransaction } from "./domain";
import {
  goalBalanceCheck,
  goalPercent,
  goalProgress,
  goalsProgress,
  primaryByDefault,
  primaryGoal,
  treeStageOf,
} from "./goals";

const today = "2027-06-15";

let serial = 0;
function booking(over: Partial<DomainTransaction>): DomainTransaction {
  return {
    id: `t${(serial += 1)}`,
    kind: "savings",
    amountCents: 0,
    bookedOn: "2027-06-01",
    categoryId: null,
    goalId: null,
    isWithdrawal: false,
    debtId: null,
    recurringRuleId: null,
    occurrenceDate: null,
    ...over,
  };
}
const deposit = (goalId: string, bookedOn: string, amountCents: number) =>
  booking({ goalId, bookedOn, amountCents });
const withdrawal = (goalId: string, bookedOn: string, amountCents: number) =>
  booking({ goalId, bookedOn, amountCents, isWithdrawal: true });
const payment = (debtId: string, bookedOn: string, amountCents: number, ruleDate?: string) =>
  booking({
    kind: "debt_payment",
    debtId,
    bookedOn,
    amountCents,
    recurringRuleId: ruleDate ? "loan-rule" : null,
    occurrenceDate: ruleDate ?? null,
  });

const goal = (id: string, over: Partial<DomainGoal> = {}): DomainGoal => ({
  id,
  name: id,
  targetCents: 100000,
  startingCents: 0,
  targetDate: null,
  primaryGoal: false,
  archived: false,
  ...over,
});

const progressOf = (g: DomainGoal, transactions: DomainTransaction[], on = today) =>
  goalProgress(g, bookingIndex(transactions), on);

describe("goal progress", () => {
  it("grows from the starting amount, deposits and withdrawals", () => {
    const trip = goal("trip", { startingCents: 20000 });
    const p = progressOf(trip, [
      deposit("trip", "2027-06-02", 30000),
      withdrawal("trip", "2027-06-03", 10000),
    ]);
    expect(p).toMatchObject({
      depositedCents: 30000,
      withdrawnCents: 10000,
      balanceCents: 40000,
      remainingCents: 60000,
      reached: false,
      progressPercent: 40,
      percent: 40,
      treeStage: "stage-3",
    });
  });

  it("never shows a balance below zero, and the check refuses it", () => {
    const trip = goal("trip");
    const bookings = [deposit("trip", "2027-06-02", 100), withdrawal("trip", "2027-06-03", 300)];
    expect(progressOf(trip, bookings)).toMatchObject({ balanceCents: 0, remainingCents: 100000 });
    expect(goalBalanceCheck(trip, bookings)).toEqual({
      ok: false,
      error: "savings_balance_negative",
    });
    expect(goalBalanceCheck({ ...trip, startingCents: 200 }, bookings)).toEqual({
      ok: true,
      value: 0,
    });
  });

  it.each([
    { balance: 5700, target: 10000, percent: 57 },
    { balance: 1100, target: 100000, percent: 1.1 },
    { balance: 99999, target: 100000, percent: 99.9 },
    { balance: 150000, target: 100000, percent: 100 },
    { balance: 0, target: 100000, percent: 0 },
  ])("shows $balance of $target as $percent %", (c) => {
    expect(goalPercent(c.balance, c.target)).toBe(c.percent);
  });

  it.each([
    [0, "stage-1"],
    [1799, "stage-1"],
    [1800, "stage-2"],
    [3600, "stage-3"],
    [5400, "stage-4"],
    [7200, "stage-5"],
    [8999, "stage-5"],
    [9000, "mature"],
    [9999, "mature"],
    [10000, "golden"],
  ])("a balance of %i of 10000 grows a %s tree", (balance, stage) => {
    expect(treeStageOf(balance, 10000)).toBe(stage);
  });
});

describe("goal pace and plan", () => {
  // 100.00 in each of March, April and May; June and February do not count.
  const steady = [
    deposit("trip", "2027-02-10", 50000),
    deposit("trip", "2027-03-01", 10000),
    deposit("trip", "2027-04-30", 15000),
    withdrawal("trip", "2027-04-30", 5000),
    deposit("trip", "2027-05-31", 10000),
    deposit("trip", "2027-06-01", 10000),
  ];

  it("projects six months out for 600 left at 300 in three months", () => {
    // Balance 900 of 1500: 600 to go.
    const p = progressOf(goal("trip", { targetCents: 150000 }), steady);
    expect(p).toMatchObject({
      remainingCents: 60000,
      averageMonthlyCents: 10000,
      projection: { kind: "projected", month: "2027-12" },
      plan: null,
      outlook: { kind: "projected", month: "2027-12" },
    });
  });

  it("has no pace from contributions of the current month alone", () => {
    const p = progressOf(goal("trip"), [deposit("trip", "2027-06-01", 10000)]);
    expect(p).toMatchObject({
      averageMonthlyCents: 0,
      projection: { kind: "no_pace" },
      outlook: { kind: "no_pace" },
    });
  });

  it.each([
    {
      name: "a target this month needs the whole rest",
      targetDate: "2027-06-30",
      plan: {
        targetMonth: "2027-06",
        monthsLeft: 1,
        status: "behind",
        requiredMonthlyCents: 60000,
      },
      outlook: { kind: "projected", month: "2027-12" },
    },
    {
      name: "a past target month is overdue",
      targetDate: "2027-05-31",
      plan: {
        targetMonth: "2027-05",
        monthsLeft: 0,
        status: "overdue",
        requiredMonthlyCents: 60000,
      },
      outlook: { kind: "overdue", remainingCents: 60000 },
    },
    {
      name: "a pace that arrives before the target is on track",
      targetDate: "2028-01-01",
      plan: {
        targetMonth: "2028-01",
        monthsLeft: 8,
        status: "on_track",
        requiredMonthlyCents: 7500,
      },
      outlook: { kind: "on_track", month: "2028-01" },
    },
    {
      name: "a pace that arrives after it is behind",
      targetDate: "2027-11-15",
      plan: {
        targetMonth: "2027-11",
        monthsLeft: 6,
        status: "behind",
        requiredMonthlyCents: 10000,
      },
      outlook: { kind: "projected", month: "2027-12" },
    },
  ])("$name", (c) => {
    const p = progressOf(goal("trip", { targetCents: 150000, targetDate: c.targetDate }), steady);
    expect(p.plan).toEqual(c.plan);
    expect(p.outlook).toEqual(c.outlook);
  });

  it("says behind for the target month without a pace", () => {
    const p = progressOf(goal("trip", { targetDate: "2027-09-01" }), []);
    expect(p.plan?.requiredMonthlyCents).toBe(25000);
    expect(p.outlook).toEqual({ kind: "behind", month: "2027-09" });
  });

  it("calls a reached goal done before any date", () => {
    const p = progressOf(goal("trip", { targetDate: "2020-01-01", startingCents: 100000 }), []);
    expect(p.plan?.status).toBe("reached");
    expect(p.outlook).toEqual({ kind: "done" });
  });
});

describe("goal order and the primary goal", () => {
  const goals = [
    goal("old", { archived: true, primaryGoal: true }),
    goal("bike"),
    goal("trip", { primaryGoal: true }),
    goal("car"),
  ];

  it("leads with the primary goal and ends with the archived", () => {
    const ordered = goalsProgress({ goals, transactions: [] }, today);
    expect(ordered.map((g) => g.goalId)).toEqual(["trip", "bike", "car", "old"]);
    expect(primaryGoal(ordered)?.goalId).toBe("trip");
  });

  it.each([
    {
      name: "an archived primary goal gives way",
      goals: [goal("old", { archived: true, primaryGoal: true }), goal("bike")],
      primary: "bike",
    },
    { name: "all archived: none", goals: [goal("old", { archived: true })], primary: null },
  ])("$name", (c) => {
    const progress = goalsProgress({ goals: c.goals, transactions: [] }, today);
    expect(primaryGoal(progress)?.goalId ?? null).toBe(c.primary);
  });

  it("makes a new goal primary only while no goal in use is", () => {
    expect(primaryByDefault([goal("old", { archived: true, primaryGoal: true })])).toBe(true);
    expect(primaryByDefault(goals)).toBe(false);
  });
});

describe("debt progress", () => {
  const debt = (id: string, over: Partial<DomainDebt> = {}): DomainDebt => ({
    id,
    name: id,
    openingCents: 100000,
    recurringRuleId: null,
    targetDate: null,
    archived: false,
    ...over,
  });
  const rule: DomainRule = {
    id: "loan-rule",
    description: "Loan",
    kind: "debt_payment",
    amountCents: 10000,
    frequency: "monthly",
    startsOn: "2027-03-05",
    endsOn: null,
    active: true,
    autoBook: false,
    categoryId: null,
    goalId: null,
    debtId: "loan",
  };
  const payments = [
    payment("loan", "2027-03-05", 10000, "2027-03-05"),
    payment("loan", "2027-04-05", 10000, "2027-04-05"),
    payment("loan", "2027-05-05", 10000, "2027-05-05"),
    payment("loan", "2027-06-05", 10000, "2027-06-05"),
  ];
  const progress = (debts: DomainDebt[], rules: DomainRule[] = [rule]) =>
    debtsProgress(
      {
        debts,
        rules,
        transactions: payments,
        charges: [{ debtId: "loan", amountCents: 20000, chargedOn: "2027-04-01" }],
      },
      today,
    );

  it("owes opening and charges less payments, at an honest pace", () => {
    const [loan] = progress([
      debt("loan", { recurringRuleId: "loan-rule", targetDate: "2027-12-31" }),
    ]);
    expect(loan).toMatchObject({
      chargedCents: 20000,
      totalCents: 120000,
      paidCents: 40000,
      outstandingCents: 80000,
      progressPercent: (40000 / 120000) * 100,
      repaid: false,
      averageMonthlyCents: 10000,
      // 800 at 300 in three months: 8 months after June.
      debtFree: { kind: "projected", month: "2028-02" },
      nextPayment: { date: "2027-07-05", plannedCents: 10000 },
      plan: {
        targetMonth: "2027-12",
        monthsLeft: 7,
        status: "behind",
        requiredMonthlyCents: 11429,
      },
    });
  });

  it.each([
    {
      name: "a paused instalment",
      rules: [{ ...rule, active: false }],
      debt: { recurringRuleId: "loan-rule" },
    },
    { name: "a deleted instalment", rules: [], debt: { recurringRuleId: "loan-rule" } },
    { name: "no instalment", rules: [rule], debt: {} },
    {
      name: "a repaid debt",
      rules: [rule],
      debt: { recurringRuleId: "loan-rule", openingCents: 20000 },
    },
  ])("has no next payment with $name", (c) => {
    expect(progress([debt("loan", c.debt)], c.rules)[0]?.nextPayment).toBeNull();
  });

  it("counts a debt of nothing as repaid in full", () => {
    const [none] = progress([debt("none", { openingCents: 0 })]);
    expect(none).toMatchObject({
      totalCents: 0,
      progressPercent: 100,
      repaid: true,
      outlook: { kind: "done" },
    });
  });

  it("orders open debts first and archived last, and features the first open one", () => {
    const ordered = progress([
      debt("old", { archived: true }),
      debt("paid", { openingCents: 0 }),
      debt("card"),
      debt("loan"),
    ]);
    expect(ordered.map((d) => d.debtId)).toEqual(["card", "loan", "paid", "old"]);
    expect(featuredDebt(ordered)?.debtId).toBe("card");
    expect(featuredDebt(progress([debt("paid", { openingCents: 0 })]))?.debtId).toBe("paid");
  });

  it("refuses payments beyond what is owed", () => {
    const charges = [{ debtId: "loan", amountCents: 5000, chargedOn: "2027-01-01" }];
    expect(debtCheck(debt("loan", { openingCents: 30000 }), charges, payments)).toEqual({
      ok: false,
      error: "debt_payment_exceeds_total",
    });
    expect(
      debtCheck(debt("loan", { openingCents: 30000 }), charges.concat(charges), payments),
    ).toEqual({
      ok: true,
      value: 0,
    });
  });
});
