// How changed rows are laid over cached query data. Pure: every function
// takes the cached value and the rows and says what the cache should hold,
// or that it cannot tell and the query must load again.
import type { ChangeRow } from "./feed";

export type Item = Record<string, unknown>;

export function isObject(value: unknown): value is Item {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function isDeletedRow(row: ChangeRow): boolean {
  const deletedAt = row.deleted_at;
  return deletedAt !== null && deletedAt !== undefined && deletedAt !== "";
}

export function sameId(a: unknown, b: unknown): boolean {
  return a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b);
}

/** A list whose every element is an object with an id: the shape rows can be merged into. */
export function isMergeableList(data: unknown): data is Item[] {
  return Array.isArray(data) && data.every((item) => isObject(item) && "id" in item);
}

export type ListMerge = { kind: "merged"; data: Item[] } | { kind: "refetch"; data: unknown };

/**
 * Patches a cached list: deleted rows leave it, changed rows replace exactly
 * the fields the item already has. A row the list does not hold, or one that
 * lacks a field, means the list cannot be patched; the deletions still apply
 * so a removed item never lingers until the refetch arrives.
 */
export function mergeRowsIntoList(data: unknown, rows: readonly ChangeRow[]): ListMerge {
  if (!isMergeableList(data)) return { kind: "refetch", data };
  const deleted = rows.filter(isDeletedRow);
  const withoutDeleted = deleted.length
    ? data.filter((item) => !deleted.some((row) => sameId(row.id, item.id)))
    : data;
  const index = new Map<string, number>();
  withoutDeleted.forEach((item, position) => index.set(String(item.id), position));
  const next = withoutDeleted.slice();
  for (const row of rows) {
    if (isDeletedRow(row)) continue;
    const position =
      row.id === undefined || row.id === null ? undefined : index.get(String(row.id));
    const item = position === undefined ? undefined : next[position];
    if (position === undefined || !item) return { kind: "refetch", data: withoutDeleted };
    const fields = Object.keys(item);
    if (!fields.every((field) => field in row)) return { kind: "refetch", data: withoutDeleted };
    next[position] = Object.fromEntries(fields.map((field) => [field, row[field]]));
  }
  return { kind: "merged", data: next };
}
