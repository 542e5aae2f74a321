// The plan dialog's fields: ranges, presets and defaults, and how typed
// values and the remembered plan are taken.
import type { PlanMinutes } from "./timer";

export type PlanField = keyof PlanMinutes;

export interface PlanFieldRule {
  field: PlanField;
  min: number;
  max: number;
  presets: readonly number[];
  fallback: number;
}

export const planFields: readonly PlanFieldRule[] = [
  { field: "intervals", min: 1, max: 12, presets: [2, 4, 6], fallback: 4 },
  { field: "focus_minutes", min: 5, max: 180, presets: [25, 45, 50], fallback: 25 },
  { field: "break_minutes", min: 1, max: 60, presets: [5, 10, 15], fallback: 5 },
];

export const defaultPlan: PlanMinutes = { intervals: 4, focus_minutes: 25, break_minutes: 5 };

const fits = (rule: PlanFieldRule, value: unknown): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= rule.min && value <= rule.max;

/** A typed value is taken only when it is a whole number inside the field's range. */
export function takeTyped(rule: PlanFieldRule, text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return fits(rule, value) ? value : null;
}

/** The dialog starts with the last plan, field by field where it fits, else the default. */
export function startingPlan(last: PlanMinutes | null): PlanMinutes {
  const plan = { ...defaultPlan };
  for (const rule of planFields) {
    const value = last?.[rule.field];
    if (fits(rule, value)) plan[rule.field] = value;
  }
  return plan;
}

/** The breaks between the intervals and the whole session's length in minutes. */
export function planTotals(plan: PlanMinutes): { breaks: number; totalMinutes: number } {
  const breaks = plan.intervals - 1;
  return {
    breaks,
    totalMinutes: plan.intervals * plan.focus_minutes + breaks * plan.break_minutes,
  };
}
