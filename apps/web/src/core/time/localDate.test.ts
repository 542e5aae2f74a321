import { describe, expect, it } from "vitest";
import {
  addDays,
  addMonths,
  clampDayOfMonth,
  composeLocalDate,
  composeMonthKey,
  dateFromDayNumber,
  datesInRange,
  dayNumber,
  daysBetween,
  firstDayOfMonth,
  isValidLocalDate,
  isValidMonthKey,
  lastDayOfMonth,
  localDateOfInstant,
  monthKeyOf,
  monthKeysInRange,
  monthLength,
  monthsBetween,
  parseLocalDate,
  parseMonthKey,
  rangeLength,
} from "./localDate";

describe("date validity", () => {
  it.each([
    ["2024-02-29", true],
    ["2023-02-29", false],
    ["2000-02-29", true],
    ["1900-02-29", false],
    ["2026-04-31", false],
    ["2026-12-31", true],
    ["0001-01-01", true],
    ["0000-01-01", false],
    ["2026-13-01", false],
    ["2026-00-10", false],
    ["2026-1-01", false],
    ["2026-01-01T00:00", false],
    [" 2026-01-01", false],
    ["2026-01-01\n", false],
    ["2026/01/01", false],
    ["2026-0a-01", false],
    ["+026-01-01", false],
    ["2026-01-1 ", false],
    ["", false],
  ])("%s is valid: %s", (text, valid) => {
    expect(isValidLocalDate(text)).toBe(valid);
  });

  it.each([
    ["2026-01", true],
    ["2026-12", true],
    ["2026-13", false],
    ["0000-05", false],
    ["2026-5", false],
    ["2026/05", false],
    ["20a6-05", false],
    ["2026-05-01", false],
  ])("month key %s is valid: %s", (text, valid) => {
    expect(isValidMonthKey(text)).toBe(valid);
  });
});

describe("error messages", () => {
  it.each([
    [() => parseLocalDate("2023-02-29"), "Invalid local date: 2023-02-29"],
    [() => composeLocalDate(2023, 2, 29), "Invalid local date parts: 2023-2-29"],
    [() => parseMonthKey("2026-13"), "Invalid month key: 2026-13"],
    [() => composeMonthKey(2026, 0), "Invalid month parts: 2026-0"],
    [() => localDateOfInstant(Number.NaN, "UTC"), "Invalid instant: NaN"],
    [() => localDateOfInstant("yesterday", "UTC"), "Invalid instant: yesterday"],
  ])("throws a range error %#", (run, message) => {
    expect(run).toThrow(RangeError);
    expect(run).toThrow(message);
  });
});

describe("day arithmetic", () => {
  it("round-trips day numbers across eras, leap days and the epoch", () => {
    expect(dayNumber("1970-01-01")).toBe(0);
    expect(dayNumber("1969-12-31")).toBe(-1);
    expect(dayNumber("2000-03-01")).toBe(11017);
    for (const date of ["0001-01-01", "1600-02-29", "1900-03-01", "2024-02-29", "9999-12-31"]) {
      expect(dateFromDayNumber(dayNumber(date))).toBe(date);
    }
  });

  it.each([
    ["2024-02-28", 1, "2024-02-29"],
    ["2023-02-28", 1, "2023-03-01"],
    ["2026-12-31", 1, "2027-01-01"],
    ["2026-03-01", -1, "2026-02-28"],
    ["2026-01-15", 365, "2027-01-15"],
  ])("%s plus %d days is %s", (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });

  it("counts days between and inclusive range lengths", () => {
    expect(daysBetween("2024-02-01", "2024-03-01")).toBe(29);
    expect(daysBetween("2026-03-01", "2026-02-01")).toBe(-28);
    expect(rangeLength("2026-03-01", "2026-03-01")).toBe(1);
    expect(rangeLength("2026-03-05", "2026-03-01")).toBe(0);
    expect(datesInRange("2024-02-27", "2024-03-01")).toEqual([
      "2024-02-27",
      "2024-02-28",
      "2024-02-29",
      "2024-03-01",
    ]);
    expect(datesInRange("2026-03-05", "2026-03-01")).toEqual([]);
  });
});

describe("month arithmetic", () => {
  it.each([
    ["2024-02", 29, "2024-02-29"],
    ["2026-02", 28, "2026-02-28"],
    ["2100-02", 28, "2100-02-28"],
    ["2026-04", 30, "2026-04-30"],
  ])("%s has %d days and ends on %s", (month, length, last) => {
    expect(monthLength(month)).toBe(length);
    expect(lastDayOfMonth(month)).toBe(last);
    expect(firstDayOfMonth(month)).toBe(`${month}-01`);
  });

  it.each([
    ["2026-11", 2, "2027-01"],
    ["2026-01", -1, "2025-12"],
    ["2026-03", -27, "2023-12"],
    ["2026-06", 0, "2026-06"],
  ])("%s plus %d months is %s", (month, months, expected) => {
    expect(addMonths(month, months)).toBe(expected);
  });

  it("counts and lists months and clamps days to the month", () => {
    expect(monthsBetween("2025-11", "2026-02")).toBe(3);
    expect(monthsBetween("2026-02", "2025-11")).toBe(-3);
    expect(monthKeysInRange("2025-11", "2026-02")).toEqual([
      "2025-11",
      "2025-12",
      "2026-01",
      "2026-02",
    ]);
    expect(monthKeyOf("2026-07-19")).toBe("2026-07");
    expect(clampDayOfMonth("2026-02", 31)).toBe("2026-02-28");
    expect(clampDayOfMonth("2024-02", 31)).toBe("2024-02-29");
    expect(clampDayOfMonth("2026-04", 15)).toBe("2026-04-15");
  });
});

describe("calendar date of an instant", () => {
  it.each([
    ["2026-03-31T22:30:00Z", "Europe/Berlin", "2026-04-01"],
    ["2026-03-31T22:30:00Z", "America/New_York", "2026-03-31"],
    ["2026-01-01T09:59:00Z", "Pacific/Kiritimati", "2026-01-01"],
    ["2026-01-01T10:00:00Z", "Pacific/Kiritimati", "2026-01-02"],
    ["2026-06-15T00:00:00Z", "UTC", "2026-06-15"],
  ])("%s in %s falls on %s", (instant, zone, expected) => {
    expect(localDateOfInstant(instant, zone)).toBe(expected);
    expect(localDateOfInstant(new Date(instant), zone)).toBe(expected);
  });
});
