// When a goal or a debt gets there at the present pace, and what a target
// date asks for each month. The pace is what moved in the three whole months
// before the current one; the current month is still running and says little.
import { ceilRatio } from "../../../core/money/money";
import { addMonths, monthKeyOf, monthsBetween } from "../../../core/time/localDate";
import { sumOfMonths, type Sums } from "./bookingIndex";

export const paceMonths = 3;

export type Projection =
  { kind: "reached" } | { kind: "no_pace" } | { kind: "projected"; month: string };

export type PlanStatus = "reached" | "overdue" | "on_track" | "behind";

export interface Plan {
  targetMonth: string;
  /** Months from the current month to the target month, both counted. */
  monthsLeft: number;
  status: PlanStatus;
  requiredMonthlyCents: number;
}

/** The sum of the three whole months before today's month. */
export function paceOf(sums: Sums | undefined, today: string): number {
  const month = monthKeyOf(today);
  return sumOfMonths(sums, addMonths(month, -paceMonths), addMonths(month, -1));
}

export function projection(remainingCents: number, paceCents: number, today: string): Projection {
  if (remainingCents <= 0) return { kind: "reached" };
  if (paceCents <= 0) return { kind: "no_pace" };
  const months = ceilRatio(remainingCents, paceCents, paceMonths);
  return { kind: "projected", month: addMonths(monthKeyOf(today), months) };
}

export function plan(
  targetDate: string | null,
  reached: boolean,
  remainingCents: number,
  outlook: Projection,
  today: string,
): Plan | null {
  if (targetDate === null) return null;
  const targetMonth = monthKeyOf(targetDate);
  const monthsLeft = monthsBetween(monthKeyOf(today), targetMonth) + 1;
  const rest = Math.max(0, remainingCents);
  const status: PlanStatus = reached
    ? "reached"
    : monthsLeft <= 0
      ? "overdue"
      : outlook.kind === "projected" && outlook.month <= targetMonth
        ? "on_track"
        : "behind";
  return {
    targetMonth,
    monthsLeft,
    status,
    requiredMonthlyCents: monthsLeft <= 0 ? rest : ceilRatio(rest, monthsLeft),
  };
}

/**
 * The line under a goal or debt card. `done` when reached or repaid; with a
 * plan its status speaks first, a pace that is behind still shows where it
 * leads; without a plan only the pace speaks.
 */
export type Outlook =
  | { kind: "done" }
  | { kind: "overdue"; remainingCents: number }
  | { kind: "on_track"; month: string }
  | { kind: "projected"; month: string }
  | { kind: "behind"; month: string }
  | { kind: "no_pace" };

export function outlookOf(
  done: boolean,
  remainingCents: number,
  outlook: Projection,
  goalPlan: Plan | null,
): Outlook {
  if (done) return { kind: "done" };
  if (goalPlan?.status === "overdue") return { kind: "overdue", remainingCents };
  if (goalPlan?.status === "on_track") return { kind: "on_track", month: goalPlan.targetMonth };
  if (outlook.kind === "projected") return { kind: "projected", month: outlook.month };
  if (goalPlan) return { kind: "behind", month: goalPlan.targetMonth };
  return { kind: "no_pace" };
}

/** The monthly amount is shown for a plan that is neither done nor overdue. */
export function showsRequired(goalPlan: Plan | null): goalPlan is Plan {
  return goalPlan !== null && goalPlan.status !== "reached" && goalPlan.status !== "overdue";
}
