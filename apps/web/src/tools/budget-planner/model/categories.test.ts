import { describe, expect, it } from "vitest";
import { categoryInUse, nameTaken, sumsByCategory } from "./categories";
import type { CategoryRecord } from "./types";

const stamp = { created_at: "", updated_at: "", deleted_at: null };
const category = (id: string, name: string, kind: "expense" | "income"): CategoryRecord => ({
  id,
  ...stamp,
  name,
  kind,
  icon: "wallet",
  group_type: "flexible",
  carryover: false,
  archived: false,
  sort_order: 0,
});

describe("categories", () => {
  const list = [
    category("a", "Food", "expense"),
    category("b", "Übriges", "expense"),
    category("c", "Bonus", "income"),
  ];
  it.each([
    { name: "food", kind: "expense", own: null, taken: true },
    { name: "  FOOD ", kind: "expense", own: null, taken: true },
    { name: "food", kind: "income", own: null, taken: false },
    { name: "Food", kind: "expense", own: "a", taken: false },
    { name: "übriges", kind: "expense", own: null, taken: true },
  ] as const)("$name as $kind clashes: $taken", (c) => {
    expect(nameTaken(c.name, c.kind, list, c.own)).toBe(c.taken);
  });

  it("is in use while a live booking or rule refers to it", () => {
    const gone = { category_id: "a", deleted_at: "2026-01-01T00:00:00Z" };
    expect(categoryInUse("a", [gone], [])).toBe(false);
    expect(categoryInUse("a", [gone], [{ category_id: "a", deleted_at: null }])).toBe(true);
    expect(categoryInUse("a", [{ category_id: "a", deleted_at: null }], [])).toBe(true);
  });

  it("sums what was booked on each category in the period, of its own kind", () => {
    const t = (
      categoryId: string,
      kind: "expense" | "income",
      cents: number,
      bookedOn = "2026-03-02",
    ) => ({
      id: "x",
      kind,
      amountCents: cents,
      bookedOn,
      categoryId,
      goalId: null,
      isWithdrawal: false,
      debtId: null,
      recurringRuleId: null,
      occurrenceDate: null,
    });
    const sums = sumsByCategory(
      [
        t("a", "expense", 100),
        t("a", "expense", 250),
        t("a", "income", 7),
        t("c", "income", 5),
        t("a", "expense", 1, "2026-04-01"),
      ],
      list,
      { from: "2026-03-01", to: "2026-03-31" },
    );
    expect([...sums]).toEqual([
      ["a", 350],
      ["c", 5],
    ]);
  });
});
