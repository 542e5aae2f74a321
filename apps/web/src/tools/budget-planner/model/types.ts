// The finance records as the service sends them, with the wire's field names.
import type { Currency } from "../../../core/money/money";

export const transactionKinds = ["income", "expense", "savings", "debt_payment"] as const;
export type TransactionKind = (typeof transactionKinds)[number];
export type CategoryKind = "expense" | "income";
export type GroupType = "flexible" | "fixed";
export type Frequency = "monthly" | "weekly" | "yearly";
export const frequencies: readonly Frequency[] = ["monthly", "weekly", "yearly"];
export const currencies: readonly Currency[] = ["EUR", "USD", "GBP", "CHF"];

export const iconKeys = [
  "home",
  "zap",
  "shield",
  "repeat",
  "shopping-cart",
  "car",
  "utensils",
  "ticket",
  "heart-pulse",
  "shopping-bag",
  "wallet",
  "briefcase",
  "sparkles",
  "coins",
  "plane",
  "gift",
  "graduation-cap",
  "dumbbell",
  "paw-print",
  "baby",
  "book",
  "wifi",
] as const;
export type IconKey = (typeof iconKeys)[number];

export interface Amount {
  amount_cents: number;
  currency: string;
}

export interface Row {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at?: string | null;
}

export interface SettingsRecord extends Row {
  currency: string;
  warning_percent?: number | null;
}

export interface CategoryRecord extends Row {
  name: string;
  icon: string;
  kind: CategoryKind;
  group_type: GroupType;
  carryover: boolean;
  archived: boolean;
  sort_order: number;
}

export interface TransactionRecord extends Row {
  kind: TransactionKind;
  description: string;
  amount: Amount;
  booked_on: string;
  category_id: string | null;
  goal_id: string | null;
  is_withdrawal: boolean;
  debt_id: string | null;
  note: string | null;
  recurring_rule_id: string | null;
  occurrence_date: string | null;
}

export interface RuleRecord extends Row {
  description: string;
  kind: TransactionKind;
  amount: Amount;
  frequency: Frequency;
  starts_on: string;
  ends_on: string | null;
  active: boolean;
  auto_book: boolean;
  auto_book_from: string | null;
  category_id: string | null;
  goal_id: string | null;
  debt_id: string | null;
}

export interface BudgetVersionRecord extends Row {
  category_id: string;
  effective_month: string;
  amount: Amount;
}

export interface BudgetOverrideRecord extends Row {
  category_id: string;
  month: string;
  amount: Amount;
}

export interface BudgetsRecord {
  versions: BudgetVersionRecord[];
  overrides: BudgetOverrideRecord[];
}

export interface GoalRecord extends Row {
  name: string;
  target: Amount;
  starting: Amount;
  target_date: string | null;
  primary_goal: boolean;
  archived: boolean;
}

export interface ChargeRecord extends Row {
  debt_id: string;
  amount: Amount;
  charged_on: string;
  note: string | null;
}

export interface DebtRecord extends Row {
  name: string;
  opening: Amount;
  recurring_rule_id: string | null;
  target_date: string | null;
  archived: boolean;
  charges: ChargeRecord[];
}
