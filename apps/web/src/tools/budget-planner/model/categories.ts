// Rules of the categories page and editor.
import type { DomainTransaction } from "./domain";
import type { DateRange } from "./period";
import type { CategoryKind, CategoryRecord, RuleRecord, TransactionRecord } from "./types";

/** In use: a live booking or rule refers to it; its kind is fixed and it cannot be deleted. */
export function categoryInUse(
  id: string,
  transactions: readonly Pick<TransactionRecord, "category_id" | "deleted_at">[],
  rules: readonly Pick<RuleRecord, "category_id" | "deleted_at">[],
): boolean {
  const refers = (row: { category_id: string | null; deleted_at?: string | null }) =>
    row.category_id === id && row.deleted_at == null;
  return transactions.some(refers) || rules.some(refers);
}

/** Another category of the same kind with this name, ignoring case and outer blanks. */
export function nameTaken(
  name: string,
  kind: CategoryKind,
  categories: readonly CategoryRecord[],
  ownId: string | null,
): boolean {
  const wanted = name.trim().toLowerCase();
  return categories.some(
    (c) =>
      c.id !== ownId &&
      c.kind === kind &&
      c.deleted_at == null &&
      c.name.trim().toLowerCase() === wanted,
  );
}

/**
 * What was booked on each category in the range: expenses on expense
 * categories, income on income categories.
 */
export function sumsByCategory(
  transactions: readonly DomainTransaction[],
  categories: readonly { id: string; kind: CategoryKind }[],
  range: DateRange,
): Map<string, number> {
  const kindOf = new Map(categories.map((c) => [c.id, c.kind]));
  const sums = new Map<string, number>();
  for (const t of transactions) {
    if (t.categoryId === null || t.bookedOn < range.from || t.bookedOn > range.to) continue;
    if (kindOf.get(t.categoryId) !== t.kind) continue;
    sums.set(t.categoryId, (sums.get(t.categoryId) ?? 0) + t.amountCents);
  }
  return sums;
}
