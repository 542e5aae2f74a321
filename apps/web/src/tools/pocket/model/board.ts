// The local rules of the pocket's writes: what a queued write does to the
// cached board until the service's own answer arrives.
import type { PocketBoard, PocketChanges, PocketItem } from "./types";

export const emptyBoard: PocketBoard = { items: [] };

/** Newest capture first; equal times by id, as the service orders them. */
export function sortItems(items: readonly PocketItem[]): PocketItem[] {
  return [...items].sort((a, b) =>
    a.created_at === b.created_at ? b.id.localeCompare(a.id) : a.created_at < b.created_at ? 1 : -1,
  );
}

export function applyCapture(board: PocketBoard, item: PocketItem): PocketBoard {
  return { items: [item, ...board.items.filter((other) => other.id !== item.id)] };
}

/**
 * A change to one item. Sorting it into a tool takes it out; bringing it back
 * puts `restore` (the item as it was when it was sorted) in again, since the
 * sort removed it from the board.
 */
export function applyChange(
  board: PocketBoard,
  id: string,
  changes: PocketChanges,
  now: string,
  restore?: PocketItem,
): PocketBoard {
  if (changes.sorted_into) return applyDelete(board, id);
  let items = board.items;
  if (changes.sorted_into === null && restore && !items.some((item) => item.id === id)) {
    items = [...items, restore];
  }
  items = items.map((item) => {
    if (item.id !== id) return item;
    const keptAt =
      changes.kept === undefined ? item.kept_at : changes.kept ? (item.kept_at ?? now) : null;
    return { ...item, text: changes.text ?? item.text, kept_at: keptAt };
  });
  return { items: sortItems(items) };
}

export function applyDelete(board: PocketBoard, id: string): PocketBoard {
  return { items: board.items.filter((item) => item.id !== id) };
}

/** The inbox and the kept items, each in the board's order. */
export function splitBoard(board: PocketBoard): { inbox: PocketItem[]; kept: PocketItem[] } {
  return {
    inbox: board.items.filter((item) => item.kept_at === null),
    kept: board.items.filter((item) => item.kept_at !== null),
  };
}
