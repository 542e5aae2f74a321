// Due dates of recurring rules, the schedule of a period, and settling one
// due date. A due date counts as paid only when a booking settles it.
import { ceilRatio, maxCents } from "../../../core/money/money";
import {
  addDays,
  clampDayOfMonth,
  dateFromDayNumber,
  dayNumber,
  earlierDate,
  laterDate,
  monthKeyOf,
  monthKeysInRange,
  parseLocalDate,
} from "../../../core/time/localDate";
import type { DomainRule, DomainTransaction } from "./domain";
import type { Frequency, TransactionKind } from "./types";

export interface RuleDates {
  frequency: Frequency;
  startsOn: string;
  endsOn: string | null;
}

/** The due dates of a rule in [from, to], ascending; the end date counts. */
export function dueDates(rule: RuleDates, from: string, to: string): string[] {
  const start = laterDate(from, rule.startsOn);
  const end = rule.endsOn === null ? to : earlierDate(to, rule.endsOn);
  if (start > end) return [];
  const dates: string[] = [];
  if (rule.frequency === "weekly") {
    const first = dayNumber(rule.startsOn);
    const last = dayNumber(end);
    const k = dayNumber(start) - first;
    for (let day = first + 7 * ceilRatio(k, 7); day <= last; day += 7) {
      dates.push(dateFromDayNumber(day));
    }
    return dates;
  }
  const { month: dueMonth, day: dueDay } = parseLocalDate(rule.startsOn);
  for (const month of monthKeysInRange(monthKeyOf(start), monthKeyOf(end))) {
    if (rule.frequency === "yearly" && Number(month.slice(5, 7)) !== dueMonth) continue;
    const candidate = clampDayOfMonth(month, dueDay);
    if (candidate >= start && candidate <= end) dates.push(candidate);
  }
  return dates;
}

export function isDueDate(rule: RuleDates, date: string): boolean {
  return dueDates(rule, date, date).includes(date);
}

export type DueStatus = "open" | "paused" | "paid";

export interface DueItem {
  ruleId: string;
  kind: TransactionKind;
  occurrenceDate: string;
  status: DueStatus;
  plannedCents: number;
  paidCents: number | null;
  transactionId: string | null;
}

export interface Schedule {
  items: DueItem[];
  notYetPaidCents: number;
  notYetReceivedCents: number;
  openCount: number;
  paidCount: number;
  pausedCount: number;
}

const pairKey = (ruleId: string, date: string) => `${ruleId}|${date}`;

/** Settling bookings by (rule, due date); the last one in the list counts. */
export function settlingIndex(
  transactions: readonly DomainTransaction[],
): Map<string, DomainTransaction> {
  const index = new Map<string, DomainTransaction>();
  for (const t of transactions) {
    if (t.recurringRuleId !== null && t.occurrenceDate !== null) {
      index.set(pairKey(t.recurringRuleId, t.occurrenceDate), t);
    }
  }
  return index;
}

export function buildSchedule(
  rules: readonly DomainRule[],
  transactions: readonly DomainTransaction[],
  from: string,
  to: string,
): Schedule {
  const settled = settlingIndex(transactions);
  const seen = new Set<string>();
  const items: (DueItem & { order: number })[] = [];
  rules.forEach((rule, order) => {
    for (const date of dueDates(rule, from, to)) {
      const key = pairKey(rule.id, date);
      seen.add(key);
      const booking = settled.get(key);
      items.push({
        ruleId: rule.id,
        kind: rule.kind,
        occurrenceDate: date,
        status: booking ? "paid" : rule.active ? "open" : "paused",
        plannedCents: rule.amountCents,
        paidCents: booking?.amountCents ?? null,
        transactionId: booking?.id ?? null,
        order,
      });
    }
  });
  const orderOf = new Map(rules.map((rule, order) => [rule.id, order]));
  // Bookings of due dates the rule no longer makes (its first due date moved)
  // stay in the schedule as paid.
  for (const [key, booking] of settled) {
    const order = orderOf.get(booking.recurringRuleId ?? "");
    const date = booking.occurrenceDate ?? "";
    if (order === undefined || seen.has(key) || date < from || date > to) continue;
    const rule = rules[order] as DomainRule;
    items.push({
      ruleId: rule.id,
      kind: rule.kind,
      occurrenceDate: date,
      status: "paid",
      plannedCents: rule.amountCents,
      paidCents: booking.amountCents,
      transactionId: booking.id,
      order,
    });
  }
  items.sort((a, b) =>
    a.occurrenceDate === b.occurrenceDate
      ? a.order - b.order
      : a.occurrenceDate < b.occurrenceDate
        ? -1
        : 1,
  );
  const schedule: Schedule = {
    items: items.map((item) => ({
      ruleId: item.ruleId,
      kind: item.kind,
      occurrenceDate: item.occurrenceDate,
      status: item.status,
      plannedCents: item.plannedCents,
      paidCents: item.paidCents,
      transactionId: item.transactionId,
    })),
    notYetPaidCents: 0,
    notYetReceivedCents: 0,
    openCount: 0,
    paidCount: 0,
    pausedCount: 0,
  };
  for (const item of schedule.items) {
    if (item.status === "open") {
      schedule.openCount += 1;
      if (item.kind === "income") schedule.notYetReceivedCents += item.plannedCents;
      else schedule.notYetPaidCents += item.plannedCents;
    } else if (item.status === "paid") schedule.paidCount += 1;
    else schedule.pausedCount += 1;
  }
  return schedule;
}

export interface TransactionDraft {
  kind: TransactionKind;
  description: string;
  amountCents: number;
  bookedOn: string;
  categoryId: string | null;
  goalId: string | null;
  debtId: string | null;
  isWithdrawal: false;
  recurringRuleId: string;
  occurrenceDate: string;
}

export type DueCheck =
  | { ok: false; error: "not_an_occurrence" | "amount_out_of_range" }
  | { ok: true; settled: true; transactionId: string }
  | { ok: true; settled: false; draft: TransactionDraft };

export function draftFromDueDate(
  rule: DomainRule,
  date: string,
  amountCents: number,
): TransactionDraft {
  return {
    kind: rule.kind,
    description: rule.description,
    amountCents,
    bookedOn: date,
    categoryId: rule.kind === "income" || rule.kind === "expense" ? rule.categoryId : null,
    goalId: rule.kind === "savings" ? rule.goalId : null,
    debtId: rule.kind === "debt_payment" ? rule.debtId : null,
    isWithdrawal: false,
    recurringRuleId: rule.id,
    occurrenceDate: date,
  };
}

export function checkDueDate(
  rule: DomainRule,
  date: string,
  transactions: readonly DomainTransaction[],
  amountCents?: number,
): DueCheck {
  if (!isDueDate(rule, date)) return { ok: false, error: "not_an_occurrence" };
  const booking = settlingIndex(transactions).get(pairKey(rule.id, date));
  if (booking) return { ok: true, settled: true, transactionId: booking.id };
  const amount = amountCents ?? rule.amountCents;
  if (!Number.isSafeInteger(amount) || amount < 1 || amount > maxCents) {
    return { ok: false, error: "amount_out_of_range" };
  }
  return { ok: true, settled: false, draft: draftFromDueDate(rule, date, amount) };
}

export const nextDueWindowDays = 732;

/** The first open due date from today on, within two years; none for a paused rule. */
export function nextDue(
  rule: DomainRule,
  transactions: readonly DomainTransaction[],
  today: string,
): { date: string; plannedCents: number } | null {
  if (!rule.active) return null;
  const schedule = buildSchedule([rule], transactions, today, addDays(today, nextDueWindowDays));
  const open = schedule.items.find((item) => item.status === "open");
  return open ? { date: open.occurrenceDate, plannedCents: open.plannedCents } : null;
}

/** The earliest open due date that is not income: the "next" one of a list. */
export function nextMarkedItem(items: readonly DueItem[]): DueItem | null {
  return items.find((item) => item.status === "open" && item.kind !== "income") ?? null;
}
