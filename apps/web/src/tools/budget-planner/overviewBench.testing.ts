// What the overview benchmark runs in a real browser: five years of twenty
// bookings a day with thirty categories (versions, exceptions, carry-over from
// the first month), twenty rules, five goals and three debts; the overview
// figures of all time from a fresh bundle, a switch to another month, and one
// plain pass summing the same bookings beside them.
import { addDays, addMonths } from "../../core/time/localDate";
import { computeOverview } from "./context";
import { buildBundle, type FinanceBundle } from "./model/domain";
import type {
  BudgetOverrideRecord,
  BudgetVersionRecord,
  CategoryRecord,
  DebtRecord,
  GoalRecord,
  RuleRecord,
  TransactionKind,
  TransactionRecord,
} from "./model/types";

const today = "2026-12-14";
const firstDay = "2022-01-01";
const days = 1825;
const perDay = 20;
const stamp = "2022-01-01T00:00:00Z";
const row = (id: string) => ({ id, created_at: stamp, updated_at: stamp, deleted_at: null });
const amount = (cents: number) => ({ amount_cents: cents, currency: "EUR" });
const id = (kind: string, n: number) =>
  `${kind.padEnd(8, "0").slice(0, 8)}-0000-4000-8000-${String(n).padStart(12, "0")}`;

function reads() {
  const categories: CategoryRecord[] = Array.from({ length: 30 }, (_, i) => ({
    ...row(id("cat", i)),
    name: `Category ${i}`,
    icon: "wallet",
    kind: i < 25 ? "expense" : "income",
    group_type: i % 3 === 0 ? "fixed" : "flexible",
    carryover: i % 4 === 0,
    archived: false,
    sort_order: i,
  }));
  const versions: BudgetVersionRecord[] = [];
  const overrides: BudgetOverrideRecord[] = [];
  for (let c = 0; c < 25; c += 1) {
    for (let v = 0; v < 4; v += 1) {
      versions.push({
        ...row(id("ver", c * 10 + v)),
        category_id: id("cat", c),
        effective_month: `${addMonths("2022-01", v * 15)}-01`,
        amount: amount(20000 + c * 1000 + v * 500),
      });
    }
    for (let o = 0; o < 6; o += 1) {
      overrides.push({
        ...row(id("ovr", c * 10 + o)),
        category_id: id("cat", c),
        month: `${addMonths("2022-03", o * 9 + (c % 5))}-01`,
        amount: amount(15000 + o * 100),
      });
    }
  }
  const goals: GoalRecord[] = Array.from({ length: 5 }, (_, g) => ({
    ...row(id("goal", g)),
    name: `Goal ${g}`,
    target: amount(5_000_000),
    starting: amount(10000),
    target_date: g % 2 === 0 ? "2027-12-31" : "2025-06-30",
    primary_goal: g === 0,
    archived: false,
  }));
  const debts: DebtRecord[] = Array.from({ length: 3 }, (_, d) => ({
    ...row(id("debt", d)),
    name: `Debt ${d}`,
    opening: amount(9_000_000),
    recurring_rule_id: id("rule", d),
    target_date: "2028-12-31",
    archived: false,
    charges: [
      {
        ...row(id("chg", d)),
        debt_id: id("debt", d),
        amount: amount(5000),
        charged_on: "2023-05-01",
        note: null,
      },
    ],
  }));
  const ruleKinds: TransactionKind[] = ["debt_payment", "debt_payment", "debt_payment", "income"];
  const rules: RuleRecord[] = Array.from({ length: 20 }, (_, r) => {
    const kind = ruleKinds[r] ?? "expense";
    return {
      ...row(id("rule", r)),
      description: `Rule ${r}`,
      kind,
      amount: amount(10000 + r * 100),
      frequency: r % 5 === 4 ? "weekly" : "monthly",
      starts_on: `2022-01-${String((r % 28) + 1).padStart(2, "0")}`,
      ends_on: null,
      active: r !== 7,
      auto_book: false,
      auto_book_from: null,
      category_id:
        kind === "expense" ? id("cat", r % 25) : kind === "income" ? id("cat", 25) : null,
      goal_id: null,
      debt_id: kind === "debt_payment" ? id("debt", r) : null,
    };
  });
  const transactions: TransactionRecord[] = [];
  let n = 0;
  for (let d = days - 1; d >= 0; d -= 1) {
    const date = addDays(firstDay, d);
    for (let k = 0; k < perDay; k += 1) {
      n += 1;
      const pick = n % 20;
      const kind: TransactionKind =
        pick === 0 ? "income" : pick === 1 ? "savings" : pick === 2 ? "debt_payment" : "expense";
      transactions.push({
        ...row(id("tx", n)),
        kind,
        description: `Booking ${n}`,
        amount: amount(100 + ((n * 7919) % 20000)),
        booked_on: date,
        category_id:
          kind === "income"
            ? id("cat", 25 + (n % 5))
            : kind === "expense"
              ? id("cat", n % 25)
              : null,
        goal_id: kind === "savings" ? id("goal", n % 5) : null,
        is_withdrawal: kind === "savings" && n % 7 === 0,
        debt_id: kind === "debt_payment" ? id("debt", n % 3) : null,
        note: null,
        recurring_rule_id: null,
        occurrence_date: null,
      });
    }
  }
  return { categories, versions, overrides, goals, debts, rules, transactions };
}

const data = reads();

/** A new bundle from the same reads: nothing it derives is cached yet. */
export function freshBundle(): FinanceBundle {
  return buildBundle({
    settings: { ...row(id("set", 0)), currency: "EUR", warning_percent: 90 },
    categories: data.categories,
    transactions: [...data.transactions],
    rules: data.rules,
    budgets: { versions: data.versions, overrides: data.overrides },
    goals: data.goals,
    debts: data.debts,
  });
}

export const bookingCount = data.transactions.length;

/** Milliseconds for the figures of all time, each from a bundle never seen before. */
export function timeAllTime(runs: number): number[] {
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const bundle = freshBundle();
    const start = performance.now();
    computeOverview(bundle, { mode: "all" }, today);
    times.push(performance.now() - start);
  }
  return times;
}

/** Milliseconds for switching to another month of a bundle already open. */
export function timeMonthSwitch(runs: number): number[] {
  const bundle = freshBundle();
  computeOverview(bundle, { mode: "all" }, today);
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const month = addMonths("2026-12", -(run % 59));
    const start = performance.now();
    computeOverview(bundle, { mode: "month", month }, today);
    times.push(performance.now() - start);
  }
  return times;
}

/** Milliseconds for one plain pass summing every booking by kind. */
export function timePlainPass(runs: number): number[] {
  const bundle = freshBundle();
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    const sums: Record<string, number> = {};
    for (const t of bundle.domain.transactions) sums[t.kind] = (sums[t.kind] ?? 0) + t.amountCents;
    times.push(performance.now() - start);
  }
  return times;
}
