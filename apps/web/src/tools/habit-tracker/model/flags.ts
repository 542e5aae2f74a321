import { addDays } from "../../../core/time/localDate";
import { isArchivedNow } from "./periods";
import type { HabitView } from "./projection";
import { isLimitFull, type HabitsLimit } from "./active";

// The quiet rules around a limit of habits in progress.

function datePart(timestamp: string | null): string | null {
  return timestamp === null ? null : timestamp.slice(0, 10);
}

/** The limit number when it is full, else null. */
export function fullLimit(tracked: readonly HabitView[], limit: HabitsLimit): number | null {
  return isLimitFull(tracked, limit) ? limit : null;
}

export const crowdedAfterDays = 7;
export const crowdedCount = 3;

/** Several habits begun this week while no limit is set. */
export function isCrowded(
  tracked: readonly HabitView[],
  limit: HabitsLimit,
  today: string,
): boolean {
  if (limit !== null) return false;
  const since = addDays(today, -crowdedAfterDays);
  const recent = tracked.filter((view) => (datePart(view.resource.created_at) ?? "") > since);
  return recent.length >= crowdedCount;
}

export function isRecentlySettled(tracked: readonly HabitView[], today: string): boolean {
  const since = addDays(today, -crowdedAfterDays);
  return tracked.some((view) => {
    const settled = datePart(view.resource.settled_at);
    return settled !== null && settled > since && !isArchivedNow(view.domain);
  });
}

export type Invite = "waiting" | "place" | null;

export function inviteOf(
  waitingCount: number,
  recentlySettled: boolean,
  full: number | null,
  limit: HabitsLimit,
): Invite {
  if (waitingCount === 0 || !recentlySettled || full !== null) return null;
  return limit === null ? "waiting" : "place";
}

/**
 * Writes a new order of the shown habits back into the whole order: the shown
 * habits fill the places they held, the others keep theirs.
 */
export function mergeOrder(
  all: readonly string[],
  shownBefore: readonly string[],
  shownAfter: readonly string[],
): string[] {
  const shown = new Set(shownBefore);
  const queue = [...shownAfter];
  return all.map((id) => (shown.has(id) ? (queue.shift() ?? id) : id));
}

/** The shown order with one habit moved; unchanged when it would leave the list. */
export function moveInOrder(ids: readonly string[], id: string, to: number): string[] {
  const from = ids.indexOf(id);
  if (from < 0 || to < 0 || to >= ids.length || to === from) return [...ids];
  const next = ids.filter((other) => other !== id);
  next.splice(to, 0, id);
  return next;
}

/**
 * The slot a dragged row lands in: it passes a neighbour once the pointer is
 * past half of that row's height.
 */
export function dropIndex(
  from: number,
  offset: number,
  heights: readonly (number | undefined)[],
  fallback = 41,
): number {
  let index = from;
  let left = offset;
  if (offset > 0) {
    while (index + 1 < heights.length) {
      const half = (heights[index + 1] ?? fallback) / 2;
      if (left <= half) break;
      left -= heights[index + 1] ?? fallback;
      index += 1;
    }
  } else {
    while (index - 1 >= 0) {
      const half = (heights[index - 1] ?? fallback) / 2;
      if (-left <= half) break;
      left += heights[index - 1] ?? fallback;
      index -= 1;
    }
  }
  return index;
}

export type Layout = "compact" | "regular" | "journey";

export const compactBelow = 1024;
export const journeyFrom = 1740;

export function layoutOf(width: number): Layout {
  if (width < compactBelow) return "compact";
  return width >= journeyFrom ? "journey" : "regular";
}

export interface MenuPlacement {
  top: number;
  left: number;
  side: "below" | "above";
}

export const menuWidth = 170;
export const menuRoomBelow = 130;
export const menuMargin = 12;

/** Below the button when there is room, else above; always inside the window. */
export function placeMenu(
  button: { top: number; bottom: number; right: number },
  menuHeight: number,
  window: { width: number; height: number },
): MenuPlacement {
  const below = window.height - button.bottom >= menuRoomBelow;
  const left = Math.min(
    Math.max(menuMargin, button.right - menuWidth),
    window.width - menuWidth - menuMargin,
  );
  const wanted = below ? button.bottom + 4 : button.top - 4 - menuHeight;
  const top = Math.min(
    Math.max(menuMargin, wanted),
    Math.max(menuMargin, window.height - menuHeight - menuMargin),
  );
  return { top, left: Math.max(menuMargin, left), side: below ? "below" : "above" };
}
