// Savings goals: the balance grown from the starting amount and the savings
// bookings, the tree stage it has reached, and when it gets there.
import { fail, ok, type Result } from "../../../core/api/result";
import { floorRatio, roundRatio } from "../../../core/money/money";
import { bookingIndex, type BookingIndex } from "./bookingIndex";
import type { Domain, DomainGoal, DomainTransaction } from "./domain";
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

export const treeStages = [
  { stage: "stage-1", minimum: 0 },
  { stage: "stage-2", minimum: 18 },
  { stage: "stage-3", minimum: 36 },
  { stage: "stage-4", minimum: 54 },
  { stage: "stage-5", minimum: 72 },
  { stage: "mature", minimum: 90 },
  { stage: "golden", minimum: 100 },
] as const;

export type TreeStage = (typeof treeStages)[number]["stage"];

/** The last stage whose minimum share of the target the balance reaches. */
export function treeStageOf(balanceCents: number, targetCents: number): TreeStage {
  let stage: TreeStage = "stage-1";
  const balance = BigInt(Math.max(0, balanceCents)) * 100n;
  for (const s of treeStages) {
    if (balance >= BigInt(s.minimum) * BigInt(Math.max(0, targetCents))) stage = s.stage;
  }
  return stage;
}

export function treeStageIndex(stage: TreeStage): number {
  return treeStages.findIndex((s) => s.stage === stage);
}

/** The percent on a goal card: 100 when reached, else rounded down to a tenth. */
export function goalPercent(balanceCents: number, targetCents: number): number {
  if (balanceCents >= targetCents) return 100;
  return floorRatio(Math.max(0, balanceCents), targetCents, 1000) / 10;
}

export interface GoalProgress {
  goalId: string;
  name: string;
  primaryGoal: boolean;
  archived: boolean;
  targetCents: number;
  targetDate: string | null;
  depositedCents: number;
  withdrawnCents: number;
  balanceCents: number;
  remainingCents: number;
  reached: boolean;
  /** For bars and fills only; the shown figure is `percent`. */
  progressPercent: number;
  percent: number;
  treeStage: TreeStage;
  averageMonthlyCents: number;
  projection: Projection;
  plan: Plan | null;
  outlook: Outlook;
}

export function goalProgress(goal: DomainGoal, index: BookingIndex, today: string): GoalProgress {
  const deposits = index.goalDeposits.get(goal.id);
  const withdrawals = index.goalWithdrawals.get(goal.id);
  const depositedCents = deposits?.total ?? 0;
  const withdrawnCents = withdrawals?.total ?? 0;
  const balanceCents = Math.max(0, goal.startingCents + depositedCents - withdrawnCents);
  const remainingCents = Math.max(0, goal.targetCents - balanceCents);
  const reached = balanceCents >= goal.targetCents;
  const pace = paceOf(deposits, today) - paceOf(withdrawals, today);
  const outlook = projection(remainingCents, pace, today);
  const goalPlan = plan(goal.targetDate, reached, remainingCents, outlook, today);
  return {
    goalId: goal.id,
    name: goal.name,
    primaryGoal: goal.primaryGoal,
    archived: goal.archived,
    targetCents: goal.targetCents,
    targetDate: goal.targetDate,
    depositedCents,
    withdrawnCents,
    balanceCents,
    remainingCents,
    reached,
    progressPercent:
      goal.targetCents > 0 ? Math.min(100, (balanceCents / goal.targetCents) * 100) : 100,
    percent: goalPercent(balanceCents, goal.targetCents),
    treeStage: treeStageOf(balanceCents, goal.targetCents),
    averageMonthlyCents: roundRatio(pace, paceMonths),
    projection: outlook,
    plan: goalPlan,
    outlook: outlookOf(reached, remainingCents, outlook, goalPlan),
  };
}

/** Goals not archived first, the primary one leading them; otherwise in list order. */
export function orderGoals(goals: readonly GoalProgress[]): GoalProgress[] {
  const rank = (g: GoalProgress) => (g.archived ? 2 : g.primaryGoal ? 0 : 1);
  return goals
    .map((goal, position) => ({ goal, position }))
    .sort((a, b) => rank(a.goal) - rank(b.goal) || a.position - b.position)
    .map((entry) => entry.goal);
}

export function goalsProgress(
  domain: Pick<Domain, "goals" | "transactions">,
  today: string,
): GoalProgress[] {
  const index = bookingIndex(domain.transactions);
  return orderGoals(domain.goals.map((goal) => goalProgress(goal, index, today)));
}

/** The goal the overview shows: the primary one not archived, else the first not archived. */
export function primaryGoal(goals: readonly GoalProgress[]): GoalProgress | null {
  return goals.find((g) => !g.archived && g.primaryGoal) ?? goals.find((g) => !g.archived) ?? null;
}

/**
 * A goal's balance before flooring at zero; a goal whose withdrawals exceed
 * what went in cannot be saved that way.
 */
export function goalBalanceCheck(
  goal: Pick<DomainGoal, "id" | "startingCents">,
  transactions: readonly DomainTransaction[],
): Result<number, "savings_balance_negative"> {
  let balance = goal.startingCents;
  for (const t of transactions) {
    if (t.kind !== "savings" || t.goalId !== goal.id) continue;
    balance += t.isWithdrawal ? -t.amountCents : t.amountCents;
  }
  return balance < 0 ? fail("savings_balance_negative") : ok(balance);
}

/** A new goal is primary by default only while no goal still in use is. */
export function primaryByDefault(goals: readonly Pick<DomainGoal, "primaryGoal" | "archived">[]) {
  return !goals.some((g) => g.primaryGoal && !g.archived);
}
