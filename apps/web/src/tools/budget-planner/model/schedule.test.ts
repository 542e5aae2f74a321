import { describe, expect, it } from "vitest";
import table from "../../../../../../testdata/finance-due-dates.json";
import type { DomainRule, DomainTransaction } from "./domain";
import {
  buildSchedule,
  checkDueDate,
  dueDates,
  isDueDate,
  nextDue,
  nextMarkedItem,
} from "./schedule";
import type { Frequency } from "./types";

const asRule = (r: { frequency: string; starts_on: string; ends_on: string | null }) => ({
  frequency: r.frequency as Frequency,
  startsOn: r.starts_on,
  endsOn: r.ends_on,
});

function rule(over: Partial<DomainRule> = {}): DomainRule {
  return {
    id: "rent",
    description: "Rent",
    kind: "expense",
    amountCents: 90000,
    frequency: "monthly",
    startsOn: "2027-01-31",
    endsOn: null,
    active: true,
    autoBook: false,
    categoryId: "home",
    goalId: null,
    debtId: null,
    ...over,
  };
}

function paid(
  ruleId: string,
  date: string,
  amountCents = 90000,
  id = `t-${date}`,
): DomainTransaction {
  return {
    id,
    kind: "expense",
    amountCents,
    bookedOn: date,
    categoryId: null,
    goalId: null,
    isWithdrawal: false,
    debtId: null,
    recurringRuleId: ruleId,
    occurrenceDate: date,
  };
}

describe("due dates", () => {
  it.each(table.due_dates)("$name", (c) => {
    expect(dueDates(asRule(c.rule), c.from, c.to)).toEqual(c.dates);
  });

  it.each(table.checks)("checks $name", (c) => {
    expect(isDueDate(asRule(c.rule), c.date)).toBe(c.due);
  });
});

describe("schedule of a period", () => {
  it("marks settled, open and paused due dates and sums what is still open", () => {
    const salary = rule({
      id: "salary",
      kind: "income",
      amountCents: 300000,
      startsOn: "2027-01-28",
    });
    const gym = rule({ id: "gym", amountCents: 3000, startsOn: "2027-01-01", active: false });
    const s = buildSchedule(
      [rule(), salary, gym],
      [paid("rent", "2027-02-28", 95000)],
      "2027-02-01",
      "2027-03-31",
    );
    expect(s.items.map((i) => [i.occurrenceDate, i.ruleId, i.status, i.paidCents])).toEqual([
      ["2027-02-01", "gym", "paused", null],
      ["2027-02-28", "rent", "paid", 95000],
      ["2027-02-28", "salary", "open", null],
      ["2027-03-01", "gym", "paused", null],
      ["2027-03-28", "salary", "open", null],
      ["2027-03-31", "rent", "open", null],
    ]);
    expect(s).toMatchObject({
      notYetPaidCents: 90000,
      notYetReceivedCents: 600000,
      openCount: 3,
      paidCount: 1,
      pausedCount: 2,
    });
    expect(nextMarkedItem(s.items)?.occurrenceDate).toBe("2027-03-31");
  });

  it("keeps a booking of a due date the rule no longer makes, and drops one of a deleted rule", () => {
    const moved = rule({ startsOn: "2027-01-15" });
    const s = buildSchedule(
      [moved],
      [paid("rent", "2027-01-31"), paid("gone", "2027-01-20")],
      "2027-01-01",
      "2027-01-31",
    );
    expect(s.items.map((i) => [i.occurrenceDate, i.status])).toEqual([
      ["2027-01-15", "open"],
      ["2027-01-31", "paid"],
    ]);
  });

  it("counts the last of two bookings naming one due date", () => {
    const s = buildSchedule(
      [rule()],
      [paid("rent", "2027-01-31", 1, "a"), paid("rent", "2027-01-31", 2, "b")],
      "2027-01-31",
      "2027-01-31",
    );
    expect(s.items).toEqual([expect.objectContaining({ transactionId: "b", paidCents: 2 })]);
  });
});

describe("checking a due date", () => {
  it.each([
    {
      name: "not a due date",
      date: "2027-02-27",
      amount: undefined,
      result: { ok: false, error: "not_an_occurrence" },
    },
    {
      name: "already settled",
      date: "2027-01-31",
      amount: undefined,
      result: { ok: true, settled: true, transactionId: "t-2027-01-31" },
    },
    {
      name: "zero",
      date: "2027-02-28",
      amount: 0,
      result: { ok: false, error: "amount_out_of_range" },
    },
    {
      name: "above the limit",
      date: "2027-02-28",
      amount: 1_000_000_000_000,
      result: { ok: false, error: "amount_out_of_range" },
    },
  ])("refuses or finds: $name", (c) => {
    expect(checkDueDate(rule(), c.date, [paid("rent", "2027-01-31")], c.amount)).toEqual(c.result);
  });

  it("drafts the booking from the rule, with its target only for its kind", () => {
    const check = checkDueDate(
      rule({ kind: "savings", goalId: "g", categoryId: "c" }),
      "2027-02-28",
      [],
      12345,
    );
    expect(check).toEqual({
      ok: true,
      settled: false,
      draft: {
        kind: "savings",
        description: "Rent",
        amountCents: 12345,
        bookedOn: "2027-02-28",
        categoryId: null,
        goalId: "g",
        debtId: null,
        isWithdrawal: false,
        recurringRuleId: "rent",
        occurrenceDate: "2027-02-28",
      },
    });
  });
});

describe("next due", () => {
  it.each([
    {
      name: "the first open one from today",
      r: rule(),
      settled: ["2027-02-28"],
      today: "2027-02-10",
      next: "2027-03-31",
    },
    {
      name: "none for a paused rule",
      r: rule({ active: false }),
      settled: [],
      today: "2027-02-10",
      next: null,
    },
    {
      name: "none once the rule ended",
      r: rule({ endsOn: "2027-03-31" }),
      settled: [],
      today: "2027-04-01",
      next: null,
    },
    {
      name: "a yearly one more than a year ahead",
      r: rule({ frequency: "yearly", startsOn: "2024-02-29" }),
      settled: ["2027-02-28"],
      today: "2027-02-01",
      next: "2028-02-29",
    },
  ])("$name", (c) => {
    const result = nextDue(
      c.r,
      c.settled.map((d) => paid("rent", d)),
      c.today,
    );
    expect(result?.date ?? null).toBe(c.next);
  });
});
