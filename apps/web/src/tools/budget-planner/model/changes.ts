// What a finance write does to the cached lists at once, before the service
// answers, and how it takes back exactly the rows it touched.
import type { Currency } from "../../../core/money/money";
import type {
  Amount,
  BudgetsRecord,
  CategoryRecord,
  DebtRecord,
  GoalRecord,
  Row,
  RuleRecord,
  SettingsRecord,
  TransactionKind,
  TransactionRecord,
} from "./types";

export const newRowSortOrder = 1_000_000;

export interface TransactionBody {
  kind: TransactionKind;
  description: string;
  amount_cents: number;
  booked_on: string;
  note?: string | null;
  category_id?: string | null;
  goal_id?: string | null;
  is_withdrawal?: boolean;
  debt_id?: string | null;
  recurring_rule_id?: string | null;
  occurrence_date?: string | null;
}

export interface CategoryBody {
  name: string;
  kind: CategoryRecord["kind"];
  icon?: string;
  group_type?: CategoryRecord["group_type"];
  carryover?: boolean;
  archived: boolean;
}

export interface RuleBody {
  kind: TransactionKind;
  description: string;
  amount_cents: number;
  frequency: RuleRecord["frequency"];
  starts_on: string;
  ends_on: string | null;
  active: boolean;
  auto_book: boolean;
  category_id?: string | null;
  goal_id?: string | null;
  debt_id?: string | null;
}

export interface SettingsBody {
  currency: Currency;
  warning_percent: number;
}

export interface VersionBody {
  category_id: string;
  effective_month: string;
  amount_cents: number;
}

export interface OverrideBody {
  category_id: string;
  month: string;
  amount_cents: number;
}

export interface GoalBody {
  name: string;
  target_cents: number;
  starting_cents: number;
  target_date: string | null;
  primary_goal: boolean;
  archived: boolean;
}

export interface DebtBody {
  name: string;
  opening_cents: number;
  target_date: string | null;
  archived: boolean;
  recurring_rule_id?: string | null;
}

export interface ChargeBody {
  amount_cents: number;
  charged_on: string;
  note: string | null;
}

/** When the write happens, in which currency, and today for a rule's auto-booking. */
export interface Stamp {
  now: string;
  today: string;
  currency: Currency;
}

const money = (cents: number, currency: Currency): Amount => ({ amount_cents: cents, currency });

function rowStamp(id: string, cached: Row | undefined, now: string): Row {
  return { id, created_at: cached?.created_at ?? now, updated_at: now, deleted_at: null };
}

/** The field from the body when it has one, else the cached row's, else the default. */
function pick<B extends object, K extends keyof B, V>(
  body: B,
  key: K,
  cached: V | undefined,
  fallback: V,
): V {
  if (key in body && body[key] !== undefined) return body[key] as V;
  return cached !== undefined ? cached : fallback;
}

const hasCategory = (kind: TransactionKind) => kind === "income" || kind === "expense";

export function transactionRow(
  id: string,
  body: TransactionBody,
  cached: TransactionRecord | undefined,
  stamp: Stamp,
): TransactionRecord {
  const kind = body.kind;
  return {
    ...rowStamp(id, cached, stamp.now),
    kind,
    description: body.description,
    amount: money(body.amount_cents, stamp.currency),
    booked_on: body.booked_on,
    note: pick(body, "note", cached?.note, null),
    category_id: hasCategory(kind) ? pick(body, "category_id", cached?.category_id, null) : null,
    goal_id: kind === "savings" ? pick(body, "goal_id", cached?.goal_id, null) : null,
    is_withdrawal:
      kind === "savings" ? pick(body, "is_withdrawal", cached?.is_withdrawal, false) : false,
    debt_id: kind === "debt_payment" ? pick(body, "debt_id", cached?.debt_id, null) : null,
    recurring_rule_id: pick(body, "recurring_rule_id", cached?.recurring_rule_id, null),
    occurrence_date: pick(body, "occurrence_date", cached?.occurrence_date, null),
  };
}

export function categoryRow(
  id: string,
  body: CategoryBody,
  cached: CategoryRecord | undefined,
  stamp: Stamp,
): CategoryRecord {
  return {
    ...rowStamp(id, cached, stamp.now),
    name: body.name,
    kind: body.kind,
    icon: pick(body, "icon", cached?.icon, "wallet"),
    group_type: pick(body, "group_type", cached?.group_type, "flexible"),
    carryover: body.kind === "expense" && pick(body, "carryover", cached?.carryover, false),
    archived: body.archived,
    sort_order: cached?.sort_order ?? newRowSortOrder,
  };
}

export function ruleRow(
  id: string,
  body: RuleBody,
  cached: RuleRecord | undefined,
  stamp: Stamp,
): RuleRecord {
  const kind = body.kind;
  const wasOn = cached?.auto_book === true;
  return {
    ...rowStamp(id, cached, stamp.now),
    kind,
    description: body.description,
    amount: money(body.amount_cents, stamp.currency),
    frequency: body.frequency,
    starts_on: body.starts_on,
    ends_on: pick(body, "ends_on", cached?.ends_on, null),
    active: pick(body, "active", cached?.active, true),
    auto_book: body.auto_book,
    auto_book_from: !body.auto_book
      ? null
      : wasOn
        ? (cached?.auto_book_from ?? stamp.today)
        : stamp.today,
    category_id: hasCategory(kind) ? pick(body, "category_id", cached?.category_id, null) : null,
    goal_id: kind === "savings" ? pick(body, "goal_id", cached?.goal_id, null) : null,
    debt_id: kind === "debt_payment" ? pick(body, "debt_id", cached?.debt_id, null) : null,
  };
}

export function settingsRow(
  body: SettingsBody,
  cached: SettingsRecord | undefined,
  stamp: Stamp,
): SettingsRecord {
  return {
    ...rowStamp(cached?.id ?? "settings", cached, stamp.now),
    currency: body.currency,
    warning_percent: body.warning_percent,
  };
}

export function goalRow(
  id: string,
  body: GoalBody,
  cached: GoalRecord | undefined,
  stamp: Stamp,
): GoalRecord {
  return {
    ...rowStamp(id, cached, stamp.now),
    name: body.name,
    target: money(body.target_cents, stamp.currency),
    starting: money(body.starting_cents, stamp.currency),
    target_date: body.target_date,
    primary_goal: body.primary_goal,
    archived: body.archived,
  };
}

export function debtRow(
  id: string,
  body: DebtBody,
  cached: DebtRecord | undefined,
  stamp: Stamp,
): DebtRecord {
  return {
    ...rowStamp(id, cached, stamp.now),
    name: body.name,
    opening: money(body.opening_cents, stamp.currency),
    recurring_rule_id: pick(body, "recurring_rule_id", cached?.recurring_rule_id, null),
    target_date: body.target_date,
    archived: body.archived,
    charges: cached?.charges ?? [],
  };
}

// --- Lists -----------------------------------------------------------------

/** Replaces the row with the same id in place, or puts a new one first or last. */
export function upsertRow<T extends Row>(list: readonly T[], row: T, where: "first" | "last"): T[] {
  const at = list.findIndex((item) => item.id === row.id);
  if (at >= 0) return list.map((item, i) => (i === at ? row : item));
  return where === "first" ? [row, ...list] : [...list, row];
}

export function removeRows<T extends Row>(list: readonly T[], ids: ReadonlySet<string>): T[] {
  return list.filter((item) => !ids.has(item.id));
}

/**
 * Takes a write back out of a list as it stands now: each row the write
 * touched gets its state from before the write again (in its old place when
 * it had been removed), rows the write added leave, and every other row,
 * such as one another write added meanwhile, stays as it is.
 */
export function restoreRows<T extends Row>(
  now: readonly T[],
  before: readonly T[],
  ids: ReadonlySet<string>,
): T[] {
  const old = new Map(before.map((row, index) => [row.id, { row, index }]));
  const next = now.filter((row) => !ids.has(row.id) || old.has(row.id));
  const present = new Set(next.map((row) => row.id));
  const restored = next.map((row) => (ids.has(row.id) ? (old.get(row.id)?.row ?? row) : row));
  for (const id of ids) {
    const was = old.get(id);
    if (!was || present.has(id)) continue;
    restored.splice(Math.min(was.index, restored.length), 0, was.row);
  }
  return restored;
}

export function restoreBudgets(
  now: BudgetsRecord,
  before: BudgetsRecord,
  ids: ReadonlySet<string>,
): BudgetsRecord {
  return {
    versions: restoreRows(now.versions, before.versions, ids),
    overrides: restoreRows(now.overrides, before.overrides, ids),
  };
}
