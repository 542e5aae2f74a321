// What the planner benchmark runs in a real browser: 10,000 bookings in one
// month, the booking list drawn from them (filter, day groups, the rows in
// view), a search typed one key at a time beside a plain filter over the same
// rows, and the bundle, the overview and a year's schedule of 50 rules.
import type { ReactNode } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { i18n, initI18n } from "../../core/i18n/i18n";
import type { FinanceActions } from "./actions";
import { BudgetProvider, computeOverview, formatCalendarDate, moneyFormatter } from "./context";
import type { BudgetContextValue } from "./context";
import { buildBundle, type FinanceBundle, type FinanceReads } from "./model/domain";
import { buildSchedule } from "./model/schedule";
import { filterTransactions, lookups, type ListFilters } from "./model/transactions";
import type { CategoryRecord, RuleRecord, TransactionRecord } from "./model/types";
import { createPendingIds } from "./pendingIds";
import { BookingList } from "./sections/TransactionsSection";
import "./budget.css";

const today = "2026-12-14";
const stamp = "2026-01-01T00:00:00.000Z";
const words = ["Rewe market", "Bakery", "Rent", "Bus ticket", "Cinema", "Pharmacy", "Café Lina"];
const names = { savings: "Savings", debtPayment: "Debt payment", uncategorized: "Uncategorized" };

const row = { created_at: stamp, updated_at: stamp, deleted_at: null };
const amount = (cents: number) => ({ amount_cents: cents, currency: "EUR" });

function makeReads(bookings: number): FinanceReads {
  const categories: CategoryRecord[] = Array.from({ length: 20 }, (_, i) => ({
    ...row,
    id: `cat-${i}`,
    name: `Category ${i}`,
    icon: "tag",
    kind: i < 15 ? "expense" : "income",
    group_type: "flexible",
    carryover: false,
    archived: false,
    sort_order: i,
  }));
  const transactions: TransactionRecord[] = Array.from({ length: bookings }, (_, i) => {
    const day = String(31 - (i % 31)).padStart(2, "0");
    return {
      ...row,
      id: `tx-${i}`,
      created_at: `2026-12-${day}T${String(i % 24).padStart(2, "0")}:00:00.000Z`,
      kind: i % 9 === 0 ? "income" : "expense",
      description: `${words[i % words.length]} ${i}`,
      amount: amount(100 + ((i * 37) % 9000)),
      booked_on: `2026-12-${day}`,
      category_id: `cat-${i % 20}`,
      goal_id: null,
      is_withdrawal: false,
      debt_id: null,
      note: null,
      recurring_rule_id: null,
      occurrence_date: null,
    };
  });
  // Newest first, as the service answers.
  transactions.sort((a, b) =>
    a.booked_on === b.booked_on
      ? b.created_at.localeCompare(a.created_at)
      : b.booked_on.localeCompare(a.booked_on),
  );
  const frequencies = ["monthly", "weekly", "yearly"] as const;
  const rules: RuleRecord[] = Array.from({ length: 50 }, (_, i) => ({
    ...row,
    id: `rule-${i}`,
    description: `Bill ${i}`,
    kind: "expense",
    amount: amount(1000 + i),
    frequency: frequencies[i % 3] ?? "monthly",
    // Half of them from a 31st, so the month ends are in it.
    starts_on: i % 2 === 0 ? "2025-01-31" : `2025-${String((i % 12) + 1).padStart(2, "0")}-15`,
    ends_on: null,
    active: true,
    auto_book: false,
    auto_book_from: null,
    category_id: `cat-${i % 15}`,
    goal_id: null,
    debt_id: null,
  }));
  return {
    settings: { ...row, id: "settings", currency: "EUR", warning_percent: 90 },
    categories,
    transactions,
    rules,
    budgets: { versions: [], overrides: [] },
    goals: [],
    debts: [],
  };
}

const reads = makeReads(10_000);
const month = { mode: "month", month: "2026-12" } as const;

function contextOf(bundle: FinanceBundle): BudgetContextValue {
  const overview = computeOverview(bundle, month, today);
  return {
    data: bundle,
    overview,
    selection: month,
    setSelection: () => undefined,
    today,
    openEditor: () => undefined,
    currency: "EUR",
    locale: "en",
    language: "en",
    money: moneyFormatter("EUR", "en"),
    date: (date, options) => formatCalendarDate(date, "en", options),
    monthLabel: (value, options) => formatCalendarDate(value, "en", options),
    categoryName: (id) => bundle.categories.find((c) => c.id === id)?.name ?? "",
    actions: {} as FinanceActions,
    pending: createPendingIds(),
  };
}

/** The list as the page draws it: the period's rows under the filters, in a 720 px box. */
function List(props: { value: BudgetContextValue; filters: ListFilters }): ReactNode {
  const { data, overview } = props.value;
  const by = lookups(data.categories, data.goals, data.debts);
  const rows = filterTransactions(data.transactions, overview.range, props.filters, by, names);
  return (
    <BudgetProvider value={props.value}>
      <BookingList rows={rows} by={by} names={names} />
    </BudgetProvider>
  );
}

/** Translations must be in before anything using them is drawn. */
export async function prepare(): Promise<void> {
  await initI18n("en");
  await i18n.loadNamespaces(["budget", "common"]);
}

function mount(): { host: HTMLElement; root: Root } {
  const host = document.createElement("div");
  host.style.width = "720px";
  document.body.append(host);
  return { host, root: createRoot(host) };
}

/** Milliseconds from data to a drawn list, and how many rows the page holds. */
export function timeFirstDraws(runs: number): { times: number[]; rows: number } {
  const value = contextOf(buildBundle(reads));
  const times: number[] = [];
  let rows = 0;
  for (let run = 0; run < runs; run += 1) {
    const { host, root } = mount();
    const start = performance.now();
    flushSync(() => root.render(<List value={value} filters={{}} />));
    host.getBoundingClientRect();
    times.push(performance.now() - start);
    rows = host.querySelectorAll(".qm-budget-booking").length;
    root.unmount();
    host.remove();
  }
  return { times, rows };
}

const typed = ["r", "re", "rew", "rewe", "rew", "re", "r", ""];

/** Milliseconds per key typed into the search, and per change of the kind filter. */
export function timeKeystrokes(runs: number): number[] {
  const value = contextOf(buildBundle(reads));
  const { host, root } = mount();
  flushSync(() => root.render(<List value={value} filters={{}} />));
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const filters: ListFilters =
      run % 4 === 3
        ? { kind: run % 8 === 3 ? "income" : "expense" }
        : { q: typed[run % typed.length] ?? "" };
    const start = performance.now();
    flushSync(() => root.render(<List value={value} filters={filters} />));
    host.getBoundingClientRect();
    times.push(performance.now() - start);
  }
  root.unmount();
  host.remove();
  return times;
}

/** The plainest search there is over the same rows, for comparison. */
export function timePlainFilters(runs: number): number[] {
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const needle = typed[run % typed.length] ?? "";
    const start = performance.now();
    reads.transactions.filter((t) => t.description.toLowerCase().includes(needle));
    times.push(performance.now() - start);
  }
  return times;
}

/** Milliseconds for the bundle with its projection and the month's overview. */
export function timeBundles(runs: number): number[] {
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    computeOverview(buildBundle(reads), month, today);
    times.push(performance.now() - start);
  }
  return times;
}

/** Milliseconds for a whole year's due dates of the 50 rules, against the bookings. */
export function timeYearSchedules(runs: number): number[] {
  const { domain } = buildBundle(reads);
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    buildSchedule(domain.rules, domain.transactions, "2026-01-01", "2026-12-31");
    times.push(performance.now() - start);
  }
  return times;
}
