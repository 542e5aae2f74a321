// Debts: what is owed (opening amount and charges) against what was paid, the
// debt-free month at the present pace, and the next instalment. No interest is
// computed; interest is entered as a charge.
import { fail, ok, type Result } from "../../../core/api/result";
import { roundRatio } from "../../../core/money/money";
import { bookingIndex, type BookingIndex } from "./bookingIndex";
import type { Domain, DomainCharge, DomainDebt, DomainRule, DomainTransaction } from "./domain";
import {
  outlookOf,
  paceMonths,
  paceOf,
  plan,
  projection,
  type Outlook,
  type Plan,
  type Projection,
} from "./pace";
import { nextDue } from "./schedule";

export interface DebtProgress {
  debtId: string;
  name: string;
  archived: boolean;
  openingCents: number;
  chargedCents: number;
  totalCents: number;
  paidCents: number;
  outstandingCents: number;
  /** For bars and fills only. */
  progressPercent: number;
  repaid: boolean;
  averageMonthlyCents: number;
  debtFree: Projection;
  nextPayment: { date: string; plannedCents: number } | null;
  plan: Plan | null;
  outlook: Outlook;
}

export function debtProgress(
  debt: DomainDebt,
  chargedCents: number,
  rules: readonly DomainRule[],
  index: BookingIndex,
  today: string,
): DebtProgress {
  const payments = index.debtPayments.get(debt.id);
  const totalCents = debt.openingCents + chargedCents;
  const paidCents = payments?.total ?? 0;
  const outstandingCents = Math.max(0, totalCents - paidCents);
  const repaid = outstandingCents === 0;
  const pace = paceOf(payments, today);
  const debtFree = projection(outstandingCents, pace, today);
  const debtPlan = plan(debt.targetDate, repaid, outstandingCents, debtFree, today);
  const rule =
    debt.recurringRuleId === null ? undefined : rules.find((r) => r.id === debt.recurringRuleId);
  return {
    debtId: debt.id,
    name: debt.name,
    archived: debt.archived,
    openingCents: debt.openingCents,
    chargedCents,
    totalCents,
    paidCents,
    outstandingCents,
    progressPercent: totalCents > 0 ? Math.min(100, (paidCents / totalCents) * 100) : 100,
    repaid,
    averageMonthlyCents: roundRatio(pace, paceMonths),
    debtFree,
    nextPayment:
      rule === undefined || repaid ? null : nextDue(rule, index.byRule.get(rule.id) ?? [], today),
    plan: debtPlan,
    outlook: outlookOf(repaid, outstandingCents, debtFree, debtPlan),
  };
}

/** Debts not archived first, then those not repaid; otherwise in list order. */
export function orderDebts(debts: readonly DebtProgress[]): DebtProgress[] {
  const rank = (d: DebtProgress) => (d.archived ? 2 : 0) + (d.repaid ? 1 : 0);
  return debts
    .map((debt, position) => ({ debt, position }))
    .sort((a, b) => rank(a.debt) - rank(b.debt) || a.position - b.position)
    .map((entry) => entry.debt);
}

export function chargesByDebt(charges: readonly DomainCharge[]): Map<string, number> {
  const sums = new Map<string, number>();
  for (const c of charges) sums.set(c.debtId, (sums.get(c.debtId) ?? 0) + c.amountCents);
  return sums;
}

export function debtsProgress(
  domain: Pick<Domain, "debts" | "charges" | "rules" | "transactions">,
  today: string,
): DebtProgress[] {
  const index = bookingIndex(domain.transactions);
  const charged = chargesByDebt(domain.charges);
  return orderDebts(
    domain.debts.map((debt) =>
      debtProgress(debt, charged.get(debt.id) ?? 0, domain.rules, index, today),
    ),
  );
}

/** The debt the overview card shows: the first not archived that is still open, else the first not archived. */
export function featuredDebt(debts: readonly DebtProgress[]): DebtProgress | null {
  return debts.find((d) => !d.archived && !d.repaid) ?? debts.find((d) => !d.archived) ?? null;
}

/** What is still owed; paying beyond the total cannot be saved. */
export function debtCheck(
  debt: Pick<DomainDebt, "id" | "openingCents">,
  charges: readonly DomainCharge[],
  transactions: readonly DomainTransaction[],
): Result<number, "debt_payment_exceeds_total"> {
  let total = debt.openingCents;
  for (const c of charges) if (c.debtId === debt.id) total += c.amountCents;
  let paid = 0;
  for (const t of transactions) {
    if (t.kind === "debt_payment" && t.debtId === debt.id) paid += t.amountCents;
  }
  return paid > total ? fail("debt_payment_exceeds_total") : ok(total - paid);
}
