import { describe, expect, it } from "vitest";
import {
  defaultBookingDate,
  periodKey,
  pickMode,
  plannerSearch,
  resolvePeriod,
  searchFromSelection,
  selectionFromSearch,
  switchDirection,
  transactionsSearch,
  type Selection,
} from "./period";

const today = "2026-03-14";

describe("the period in the address", () => {
  it.each([
    { raw: {}, search: {}, selection: { mode: "month", month: "2026-03" } },
    { raw: { m: "2026-13" }, search: {}, selection: { mode: "month", month: "2026-03" } },
    {
      raw: { m: "2025-01" },
      search: { m: "2025-01" },
      selection: { mode: "month", month: "2025-01" },
    },
    {
      raw: { p: "month", m: "2025-01" },
      search: { m: "2025-01" },
      selection: { mode: "month", month: "2025-01" },
    },
    { raw: { p: "6m", m: "2025-01" }, search: { p: "6m" }, selection: { mode: "6m" } },
    { raw: { p: "week" }, search: {}, selection: { mode: "month", month: "2026-03" } },
    {
      raw: { p: "custom", from: "2026-01-05", to: "2026-02-10" },
      search: { p: "custom", from: "2026-01-05", to: "2026-02-10" },
      selection: { mode: "custom", from: "2026-01-05", to: "2026-02-10" },
    },
    {
      name: "a day the month lacks is dropped",
      raw: { p: "custom", from: "2026-02-30", to: "2026-04-31" },
      search: { p: "custom" },
      selection: { mode: "custom", from: "2026-03-01", to: today },
    },
    { raw: { from: "2026-01-05" }, search: {}, selection: { mode: "month", month: "2026-03" } },
  ])("reads $raw", (c) => {
    const search = plannerSearch(c.raw);
    expect(search).toEqual(c.search);
    expect(selectionFromSearch(search, today)).toEqual(c.selection);
  });

  it.each<[Selection, object]>([
    [{ mode: "month", month: "2026-03" }, {}],
    [{ mode: "month", month: "2026-02" }, { m: "2026-02" }],
    [{ mode: "12m" }, { p: "12m" }],
    [
      { mode: "custom", from: "2026-01-01", to: "2026-01-31" },
      { p: "custom", from: "2026-01-01", to: "2026-01-31" },
    ],
  ])("writes %j as %j", (selection, search) => {
    expect(searchFromSelection(selection, today)).toEqual(search);
  });

  it("checks the transaction filters", () => {
    expect(transactionsSearch({ q: "rent", kind: "all", category: "none", m: "2026-01" })).toEqual({
      q: "rent",
      category: "none",
      m: "2026-01",
    });
    expect(transactionsSearch({ kind: "debt_payment", category: "x".repeat(36), q: "" })).toEqual({
      kind: "debt_payment",
    });
    const id = "0190C0DE-0000-7000-8000-0000000000AB";
    expect(transactionsSearch({ category: id, q: "a".repeat(121) })).toEqual({ category: id });
  });
});

describe("resolvePeriod", () => {
  it.each<[string, Selection, string[], { from: string; to: string }]>([
    ["a month", { mode: "month", month: "2024-02" }, [], { from: "2024-02-01", to: "2024-02-29" }],
    ["3 months", { mode: "3m" }, [], { from: "2026-01-01", to: today }],
    ["12 months in March", { mode: "12m" }, [], { from: "2025-04-01", to: today }],
    ["this year", { mode: "year" }, [], { from: "2026-01-01", to: today }],
    ["all without bookings", { mode: "all" }, [], { from: today, to: today }],
    [
      "all",
      { mode: "all" },
      ["2026-05-01", "2024-07-09"],
      { from: "2024-07-09", to: "2026-05-01" },
    ],
    [
      "custom swapped",
      { mode: "custom", from: "2026-02-10", to: "2026-01-05" },
      [],
      { from: "2026-01-05", to: "2026-02-10" },
    ],
  ])("%s", (_name, selection, booked, range) => {
    expect(resolvePeriod(selection, today, booked)).toEqual(range);
  });

  it("6 months across the turn of the year", () => {
    expect(resolvePeriod({ mode: "6m" }, "2027-02-03")).toEqual({
      from: "2026-09-01",
      to: "2027-02-03",
    });
  });
});

describe("switching periods", () => {
  const month = (m: string): Selection => ({ mode: "month", month: m });
  it.each<[Selection, Selection, string]>([
    [month("2026-03"), month("2026-04"), "next"],
    [month("2026-03"), month("2025-12"), "previous"],
    [month("2026-03"), month("2026-03"), "fade"],
    [
      { mode: "custom", from: "2026-01-01", to: "2026-01-02" },
      { mode: "custom", from: "2026-02-01", to: "2026-02-02" },
      "fade",
    ],
    [month("2026-03"), { mode: "all" }, "next"],
    [{ mode: "custom", from: "2026-01-01", to: "2026-01-02" }, { mode: "3m" }, "previous"],
  ])("%j to %j slides %s", (a, b, direction) => {
    expect(switchDirection(a, b)).toBe(direction);
  });

  it("picks a mode: month is the current one, custom keeps the range, the same mode nothing", () => {
    const range = { from: "2026-01-01", to: today };
    const current: Selection = { mode: "3m" };
    expect(pickMode(current, "3m", range, today)).toBe(current);
    expect(pickMode(current, "month", range, today)).toEqual({ mode: "month", month: "2026-03" });
    expect(pickMode(current, "custom", range, today)).toEqual({ mode: "custom", ...range });
    expect(periodKey({ mode: "custom", from: "a", to: "b" })).toBe("custom:a:b");
    expect(periodKey({ mode: "month", month: "2026-03" })).toBe("month:2026-03");
  });
});

describe("the date of a new booking", () => {
  it.each<[Selection, string]>([
    [{ mode: "month", month: "2025-01" }, "2025-01-31"],
    [{ mode: "month", month: "2026-03" }, today],
    [{ mode: "month", month: "2026-05" }, today],
    [{ mode: "12m" }, today],
  ])("%j → %s", (selection, date) => {
    expect(defaultBookingDate(selection, today)).toBe(date);
  });
});
