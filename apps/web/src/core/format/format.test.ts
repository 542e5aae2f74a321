import { describe, expect, it } from "vitest";
import {
  formatClockTime,
  formatDate,
  formatDuration,
  formatInstant,
  formatMoney,
  formatRelativeTime,
  partOfDay,
} from "./format";

// Intl puts narrow no-break spaces in some forms; compare with plain spaces.
const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, " ");

describe("relative time", () => {
  const now = Date.parse("2026-05-10T12:00:00Z");
  it.each([
    [-90, "en", "1 minute ago"],
    [-36 * 3600, "en", "yesterday"],
    [36 * 3600, "en", "in 2 days"],
    [-36 * 3600, "de", "gestern"],
    [36 * 3600, "de", "übermorgen"],
    [0, "en", "now"],
    [-59, "en", "59 seconds ago"],
    [150, "en", "in 3 minutes"],
    [-150, "en", "2 minutes ago"],
    [-5400, "en", "1 hour ago"],
    [-3 * 86_400, "en", "3 days ago"],
  ])("%d seconds in %s reads %j", (seconds, locale, expected) => {
    expect(formatRelativeTime(now + seconds * 1000, now, locale)).toBe(expected);
  });
});

describe("clock time", () => {
  it.each([
    ["07:05", "de", "07:05"],
    ["07:05", "en-GB", "07:05"],
    ["07:05", "en-US", "7:05 AM"],
    ["19:30", "en-US", "7:30 PM"],
    ["00:00", "en-US", "12:00 AM"],
    ["7:5", "en-US", "7:5"],
    ["25:00", "en-US", "25:00"],
    ["", "de", ""],
  ])("%j in %s is %j", (text, locale, expected) => {
    expect(plain(formatClockTime(text, locale))).toBe(expected);
  });
});

describe("dates, instants and money", () => {
  it("shows a calendar date as itself whatever the zone", () => {
    expect(formatDate("2026-01-01", "en")).toBe("January 1, 2026");
    expect(formatDate("2026-12-31", "de")).toBe("31. Dezember 2026");
    expect(formatDate("2026-03-05", "de", "short")).toBe("05.03.26");
  });

  it("shows an instant in the given zone", () => {
    const instant = "2026-03-31T22:30:00Z";
    expect(plain(formatInstant(instant, "de", "Europe/Berlin"))).toBe("01.04.2026, 00:30");
    expect(plain(formatInstant(instant, "en-US", "America/New_York"))).toBe(
      "Mar 31, 2026, 6:30 PM",
    );
  });

  it.each([
    [{ amount_cents: 123456, currency: "EUR" }, "de", "1.234,56 €"],
    [{ amount_cents: -5, currency: "USD" }, "en", "-$0.05"],
    [{ amount_cents: 1000, currency: "CHF" }, "de-CH", "CHF 10.00"],
  ])("money %j in %s", (money, locale, expected) => {
    expect(plain(formatMoney(money, locale))).toBe(expected);
  });
});

describe("part of day and duration", () => {
  it.each([
    [4, "night"],
    [5, "morning"],
    [11, "morning"],
    [12, "afternoon"],
    [17, "afternoon"],
    [18, "evening"],
    [22, "evening"],
    [23, "night"],
    [0, "night"],
  ])("hour %d is %s", (hour, part) => {
    expect(partOfDay(hour)).toBe(part);
  });

  it.each([
    [0, "00:00:00"],
    [59, "00:00:59"],
    [3661, "01:01:01"],
    [100 * 3600 + 5, "100:00:05"],
    [-20, "00:00:00"],
    [12.9, "00:00:12"],
  ])("%d seconds last %s", (seconds, expected) => {
    expect(formatDuration(seconds)).toBe(expected);
  });
});
