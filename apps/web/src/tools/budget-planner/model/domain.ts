// The finance bundle: the seven reads combined, and the projection every
// figure of the planner is computed from.
import { currencyOf, type Currency } from "../../../core/money/money";
import type {
  BudgetOverrideRecord,
  BudgetsRecord,
  BudgetVersionRecord,
  CategoryKind,
  CategoryRecord,
  DebtRecord,
  Frequency,
  GoalRecord,
  GroupType,
  Row,
  RuleRecord,
  SettingsRecord,
  TransactionKind,
  TransactionRecord,
} from "./types";

export interface DomainCategory {
  id: string;
  name: string;
  kind: CategoryKind;
  groupType: GroupType;
  carryover: boolean;
  archived: boolean;
}

export interface DomainTransaction {
  id: string;
  kind: TransactionKind;
  amountCents: number;
  bookedOn: string;
  categoryId: string | null;
  goalId: string | null;
  isWithdrawal: boolean;
  debtId: string | null;
  recurringRuleId: string | null;
  occurrenceDate: string | null;
}

export interface DomainRule {
  id: string;
  description: string;
  kind: TransactionKind;
  amountCents: number;
  frequency: Frequency;
  startsOn: string;
  endsOn: string | null;
  active: boolean;
  autoBook: boolean;
  categoryId: string | null;
  goalId: string | null;
  debtId: string | null;
}

export interface DomainVersion {
  categoryId: string;
  effectiveMonth: string;
  amountCents: number;
}

export interface DomainOverride {
  categoryId: string;
  month: string;
  amountCents: number;
}

export interface DomainGoal {
  id: string;
  name: string;
  targetCents: number;
  startingCents: number;
  targetDate: string | null;
  primaryGoal: boolean;
  archived: boolean;
}

export interface DomainDebt {
  id: string;
  name: string;
  openingCents: number;
  recurringRuleId: string | null;
  targetDate: string | null;
  archived: boolean;
}

export interface DomainCharge {
  debtId: string;
  amountCents: number;
  chargedOn: string;
}

export interface Domain {
  categories: DomainCategory[];
  transactions: DomainTransaction[];
  rules: DomainRule[];
  versions: DomainVersion[];
  overrides: DomainOverride[];
  goals: DomainGoal[];
  debts: DomainDebt[];
  charges: DomainCharge[];
}

export interface FinanceReads {
  settings: SettingsRecord;
  categories: CategoryRecord[];
  transactions: TransactionRecord[];
  rules: RuleRecord[];
  budgets: BudgetsRecord;
  goals: GoalRecord[];
  debts: DebtRecord[];
}

export interface FinanceBundle {
  settings: SettingsRecord;
  currency: Currency;
  warningPercent: number;
  categories: CategoryRecord[];
  transactions: TransactionRecord[];
  rules: RuleRecord[];
  versions: BudgetVersionRecord[];
  overrides: BudgetOverrideRecord[];
  goals: GoalRecord[];
  debts: DebtRecord[];
  domain: Domain;
}

export const defaultWarningPercent = 90;

export function live<T extends Row>(rows: readonly T[] | null | undefined): T[] {
  return (rows ?? []).filter((row) => row.deleted_at == null);
}

const cents = (amount: { amount_cents: number } | null | undefined) => amount?.amount_cents ?? 0;

export function projectTransaction(row: TransactionRecord): DomainTransaction {
  return {
    id: row.id,
    kind: row.kind,
    amountCents: cents(row.amount),
    bookedOn: row.booked_on,
    categoryId: row.category_id ?? null,
    goalId: row.goal_id ?? null,
    isWithdrawal: row.is_withdrawal === true,
    debtId: row.debt_id ?? null,
    recurringRuleId: row.recurring_rule_id ?? null,
    occurrenceDate: row.occurrence_date ?? null,
  };
}

export function projectRule(row: RuleRecord): DomainRule {
  return {
    id: row.id,
    description: row.description,
    kind: row.kind,
    amountCents: cents(row.amount),
    frequency: row.frequency,
    startsOn: row.starts_on,
    endsOn: row.ends_on ?? null,
    active: row.active !== false,
    autoBook: row.auto_book === true,
    categoryId: row.category_id ?? null,
    goalId: row.goal_id ?? null,
    debtId: row.debt_id ?? null,
  };
}

export function projectDomain(
  reads: Omit<FinanceBundle, "domain" | "settings" | "currency" | "warningPercent">,
): Domain {
  return {
    categories: reads.categories.map((c) => ({
      id: c.id,
      name: c.name,
      kind: c.kind,
      groupType: c.group_type ?? "flexible",
      carryover: c.carryover === true,
      archived: c.archived === true,
    })),
    transactions: reads.transactions.map(projectTransaction),
    rules: reads.rules.map(projectRule),
    versions: reads.versions.map((v) => ({
      categoryId: v.category_id,
      effectiveMonth: v.effective_month.slice(0, 7),
      amountCents: cents(v.amount),
    })),
    overrides: reads.overrides.map((o) => ({
      categoryId: o.category_id,
      month: o.month.slice(0, 7),
      amountCents: cents(o.amount),
    })),
    goals: reads.goals.map((g) => ({
      id: g.id,
      name: g.name,
      targetCents: cents(g.target),
      startingCents: cents(g.starting),
      targetDate: g.target_date ?? null,
      primaryGoal: g.primary_goal === true,
      archived: g.archived === true,
    })),
    debts: reads.debts.map((d) => ({
      id: d.id,
      name: d.name,
      openingCents: cents(d.opening),
      recurringRuleId: d.recurring_rule_id ?? null,
      targetDate: d.target_date ?? null,
      archived: d.archived === true,
    })),
    charges: reads.debts.flatMap((d) =>
      live(d.charges).map((c) => ({
        debtId: d.id,
        amountCents: cents(c.amount),
        chargedOn: c.charged_on,
      })),
    ),
  };
}

export function buildBundle(reads: FinanceReads): FinanceBundle {
  const lists = {
    categories: live(reads.categories),
    transactions: live(reads.transactions),
    rules: live(reads.rules),
    versions: live(reads.budgets?.versions),
    overrides: live(reads.budgets?.overrides),
    goals: live(reads.goals),
    debts: live(reads.debts),
  };
  const percent = reads.settings?.warning_percent;
  return {
    settings: reads.settings,
    currency: currencyOf(reads.settings?.currency),
    warningPercent: typeof percent === "number" ? percent : defaultWarningPercent,
    ...lists,
    domain: projectDomain(lists),
  };
}
