import { describe, expect, it } from "vitest";
import {
  addMonths,
  canShowNextMonth,
  canShowPreviousMonth,
  monthGrid,
  moveByKey,
  parseDate,
} from "./calendar";

describe("moveByKey", () => {
  it.each([
    ["2027-01-31", "PageDown", false, "2027-02-28"],
    ["2028-01-31", "PageDown", false, "2028-02-29"],
    ["2028-02-29", "PageUp", true, "2027-02-28"],
    ["2028-02-29", "PageDown", true, "2029-02-28"],
    ["2028-03-31", "PageUp", false, "2028-02-29"],
    ["2027-12-31", "ArrowRight", false, "2028-01-01"],
    ["2028-01-01", "ArrowLeft", false, "2027-12-31"],
    ["2028-03-02", "ArrowUp", false, "2028-02-24"],
    ["2028-02-28", "ArrowDown", false, "2028-03-06"],
    ["2028-03-01", "Home", false, "2028-02-28"], // a Wednesday; its Monday is in February
    ["2028-03-01", "End", false, "2028-03-05"],
  ])("%s with %s (shift %s) goes to %s", (from, key, shiftKey, to) => {
    expect(moveByKey(from, { key, shiftKey })).toBe(to);
  });

  it("clamps every move into min…max and ignores other keys", () => {
    expect(moveByKey("2028-03-03", { key: "PageUp", shiftKey: false }, "2028-03-01")).toBe(
      "2028-03-01",
    );
    expect(
      moveByKey("2028-03-30", { key: "ArrowDown", shiftKey: false }, undefined, "2028-03-31"),
    ).toBe("2028-03-31");
    expect(moveByKey("2028-03-30", { key: "a", shiftKey: false })).toBeNull();
  });
});

describe("calendar", () => {
  it("adds months across years and keeps the last day of shorter months", () => {
    expect(addMonths("2027-11-30", 3)).toBe("2028-02-29");
    expect(addMonths("2028-01-15", -13)).toBe("2026-12-15");
  });

  it("lays six Monday-first weeks from the Monday on or before the first", () => {
    const grid = monthGrid("2028-02-14"); // 1 February 2028 is a Tuesday
    expect(grid).toHaveLength(42);
    expect(grid[0]).toBe("2028-01-31");
    expect(grid[41]).toBe("2028-03-12");
    expect(monthGrid("2027-03-20")[0]).toBe("2027-03-01"); // starts on a Monday
  });

  it("stops month paging at min and max", () => {
    expect(canShowPreviousMonth("2028-03-15", "2028-03-10")).toBe(false);
    expect(canShowPreviousMonth("2028-03-15", "2028-02-29")).toBe(true);
    expect(canShowNextMonth("2028-03-15", "2028-03-31")).toBe(false);
    expect(canShowNextMonth("2028-03-15", "2028-04-01")).toBe(true);
  });

  it("rejects texts that are not calendar dates", () => {
    expect(parseDate("2027-02-29")).toBeNull();
    expect(parseDate("2028-13-01")).toBeNull();
    expect(parseDate("28-01-01")).toBeNull();
  });
});
