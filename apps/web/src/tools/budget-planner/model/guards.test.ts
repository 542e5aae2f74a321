import { describe, expect, it } from "vitest";
import type { Domain, DomainTransaction } from "./domain";
import { checkBookingChange } from "./guards";

const t = (id: string, over: Partial<DomainTransaction>): DomainTransaction => ({
  id,
  kind: "savings",
  amountCents: 100,
  bookedOn: "2026-03-01",
  categoryId: null,
  goalId: "trip",
  isWithdrawal: false,
  debtId: null,
  recurringRuleId: null,
  occurrenceDate: null,
  ...over,
});

const deposit = t("deposit", { amountCents: 500 });
const payment = t("pay", { kind: "debt_payment", goalId: null, debtId: "car", amountCents: 900 });
const domain: Pick<Domain, "goals" | "debts" | "charges" | "transactions"> = {
  goals: [
    {
      id: "trip",
      name: "Trip",
      targetCents: 1000,
      startingCents: 0,
      targetDate: null,
      primaryGoal: false,
      archived: false,
    },
    {
      id: "bike",
      name: "Bike",
      targetCents: 1000,
      startingCents: 0,
      targetDate: null,
      primaryGoal: false,
      archived: false,
    },
  ],
  debts: [
    {
      id: "car",
      name: "Car",
      openingCents: 800,
      recurringRuleId: null,
      targetDate: null,
      archived: false,
    },
  ],
  charges: [{ debtId: "car", amountCents: 200, chargedOn: "2026-01-01" }],
  transactions: [deposit, payment],
};

describe("booking guards", () => {
  it.each([
    {
      name: "a withdrawal within the balance",
      before: null,
      after: t("w", { isWithdrawal: true, amountCents: 500 }),
      result: null,
    },
    {
      name: "a withdrawal beyond it",
      before: null,
      after: t("w", { isWithdrawal: true, amountCents: 501 }),
      result: "goal_balance_negative",
    },
    {
      name: "moving the deposit to another goal under a withdrawal",
      before: deposit,
      after: { ...deposit, goalId: "bike" },
      extra: t("w", { isWithdrawal: true, amountCents: 200 }),
      result: "goal_balance_negative",
    },
    {
      name: "deleting the deposit under a withdrawal",
      before: deposit,
      after: null,
      extra: t("w", { isWithdrawal: true, amountCents: 200 }),
      result: "goal_balance_negative",
    },
    {
      name: "paying up to opening plus charges",
      before: null,
      after: t("p2", { kind: "debt_payment", goalId: null, debtId: "car", amountCents: 100 }),
      result: null,
    },
    {
      name: "paying beyond it",
      before: null,
      after: t("p2", { kind: "debt_payment", goalId: null, debtId: "car", amountCents: 101 }),
      result: "debt_overpaid",
    },
  ] as const)("$name", (c) => {
    const extra: DomainTransaction[] = "extra" in c && c.extra ? [c.extra] : [];
    const all = { ...domain, transactions: [...domain.transactions, ...extra] };
    expect(checkBookingChange(all, c.before, c.after)).toBe(c.result);
  });
});
