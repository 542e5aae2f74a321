import { isArchivedNow } from "./periods";
import type { HabitView } from "./projection";

/** The `habits_limit` preference: no limit, or 1 to 3 habits in progress at once. */
export type HabitsLimit = 1 | 2 | 3 | null;

export function readHabitsLimit(preferences: unknown): HabitsLimit {
  if (preferences === null || typeof preferences !== "object") return null;
  const value = (preferences as Record<string, unknown>).habits_limit;
  return value === 1 || value === 2 || value === 3 ? value : null;
}

/** Tracked habits in progress: not archived now and not settled in. */
export function activeHabits(tracked: readonly HabitView[]): HabitView[] {
  return tracked.filter(
    (view) =>
      view.resource.waiting_since === null &&
      view.resource.settled_at === null &&
      !isArchivedNow(view.domain),
  );
}

export function isLimitFull(tracked: readonly HabitView[], limit: HabitsLimit): boolean {
  return limit !== null && activeHabits(tracked).length >= limit;
}
