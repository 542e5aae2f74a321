// The pocket's records as the service sends them.

export interface PocketItem {
  id: string;
  text: string;
  kept_at: string | null;
  created_at: string;
}

export interface PocketBoard {
  items: PocketItem[];
}

/** The tools an item can be sorted into, in the order they are offered. */
export const sortTargets = ["todo", "habit", "budget", "study", "gift"] as const;
export type SortTarget = (typeof sortTargets)[number];

/** What a change to an item sends; absent members stay as they are. */
export interface PocketChanges {
  text?: string;
  kept?: boolean;
  sorted_into?: SortTarget | null;
}
