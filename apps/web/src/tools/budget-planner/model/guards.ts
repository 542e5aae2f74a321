// The checks a booking must pass against the bookings as they would be after
// saving it: no savings goal below zero, no debt paid beyond what is owed.
// Every goal and debt the change touches is checked, the one it leaves too.
import type { Domain, DomainTransaction } from "./domain";

export type GuardFailure = "goal_balance_negative" | "debt_overpaid";

export function goalBalance(
  domain: Pick<Domain, "goals">,
  transactions: readonly DomainTransaction[],
  goalId: string,
): number {
  const goal = domain.goals.find((g) => g.id === goalId);
  let balance = goal?.startingCents ?? 0;
  for (const t of transactions) {
    if (t.kind !== "savings" || t.goalId !== goalId) continue;
    balance += t.isWithdrawal ? -t.amountCents : t.amountCents;
  }
  return balance;
}

export function debtOverpaid(
  domain: Pick<Domain, "debts" | "charges">,
  transactions: readonly DomainTransaction[],
  debtId: string,
): boolean {
  const debt = domain.debts.find((d) => d.id === debtId);
  if (!debt) return false;
  const owed =
    debt.openingCents +
    domain.charges.filter((c) => c.debtId === debtId).reduce((sum, c) => sum + c.amountCents, 0);
  const paid = transactions
    .filter((t) => t.kind === "debt_payment" && t.debtId === debtId)
    .reduce((sum, t) => sum + t.amountCents, 0);
  return paid > owed;
}

/** null when the change keeps every goal and debt it touches sound. */
export function checkBookingChange(
  domain: Pick<Domain, "goals" | "debts" | "charges" | "transactions">,
  before: DomainTransaction | null,
  after: DomainTransaction | null,
): GuardFailure | null {
  const id = after?.id ?? before?.id;
  const next = domain.transactions.filter((t) => t.id !== id);
  if (after) next.push(after);
  const goals = new Set<string>();
  const debts = new Set<string>();
  for (const t of [before, after]) {
    if (t?.kind === "savings" && t.goalId) goals.add(t.goalId);
    if (t?.kind === "debt_payment" && t.debtId) debts.add(t.debtId);
  }
  for (const goalId of goals) {
    const balance = goalBalance(domain, next, goalId);
    // A balance already below zero may stay where it is, but not fall further.
    if (balance < 0 && balance < goalBalance(domain, domain.transactions, goalId)) {
      return "goal_balance_negative";
    }
  }
  for (const debtId of debts) {
    if (debtOverpaid(domain, next, debtId)) return "debt_overpaid";
  }
  return null;
}
