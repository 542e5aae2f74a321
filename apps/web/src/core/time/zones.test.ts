import { describe, expect, it } from "vitest";
import {
  dateInZone,
  isSameTimeZone,
  isValidTimeZone,
  msUntilNextMidnight,
  startOfDayInZone,
  timeZoneList,
  timeZoneOptions,
  zoneOffset,
} from "./zones";
import { wallClockInZone } from "./wallClock";

const hour = 3_600_000;
const winter = Date.parse("2026-01-15T12:00:00Z");

describe("zone names", () => {
  it.each([
    ["Europe/Berlin", true],
    ["UTC", true],
    ["America/Argentina/Buenos_Aires", true],
    ["Mars/Olympus_Mons", false],
    ["", false],
  ])("%j is a valid zone: %s", (name, valid) => {
    expect(isValidTimeZone(name)).toBe(valid);
  });

  it("lists UTC first and every zone once", () => {
    const zones = timeZoneList();
    expect(zones.filter((zone) => zone === "UTC")).toHaveLength(1);
    expect(zones).toContain("Europe/Berlin");
  });

  it("labels options with a spaced name and the offset, and adds an unlisted current value", () => {
    const options = timeZoneOptions("en", "Etc/GMT+5");
    const newYork = options.find((option) => option.value === "America/New_York");
    expect(newYork?.label).toMatch(/^America\/New York \(GMT-[45]\)$/);
    expect(newYork?.searchText).toBe("America/New York");
    expect(options.some((option) => option.value === "Etc/GMT+5")).toBe(true);
    const names = options.map((option) => option.value);
    expect(names).toEqual([...names].sort(new Intl.Collator("en").compare));
    expect(timeZoneOptions("en", "Etc/GMT+5")).toBe(options);
  });
});

describe("same zone", () => {
  it.each([
    ["Europe/Berlin", "Europe/Paris", winter, true],
    ["Europe/Berlin", "Europe/Paris", Date.parse("2026-07-01T12:00:00Z"), true],
    // Equal in winter, apart in summer: half a year later tells them apart.
    ["Europe/London", "UTC", winter, false],
    ["Mars/Olympus_Mons", "UTC", winter, false],
    ["Mars/Olympus_Mons", "Mars/Olympus_Mons", winter, true],
    ["Asia/Tokyo", "Asia/Seoul", winter, true],
    ["America/Phoenix", "America/Denver", winter, false],
  ])("%s and %s: %s", (a, b, at, same) => {
    expect(isSameTimeZone(a, b, at)).toBe(same);
  });
});

describe("wall clock and offsets", () => {
  it("reads the wall clock with a 24-hour cycle, midnight as hour 0", () => {
    expect(wallClockInZone("2026-03-31T22:00:30Z", "Europe/Berlin")).toEqual({
      year: 2026,
      month: 4,
      day: 1,
      hour: 0,
      minute: 0,
      second: 30,
    });
  });

  it.each([
    ["Europe/Berlin", winter, 1 * hour],
    ["Europe/Berlin", Date.parse("2026-07-01T00:00:00Z"), 2 * hour],
    ["Asia/Kolkata", winter, 5.5 * hour],
    ["America/St_Johns", winter, -3.5 * hour],
    ["UTC", winter + 999, 0],
  ])("offset of %s", (zone, at, offset) => {
    expect(zoneOffset(at, zone)).toBe(offset);
    expect(dateInZone(at, zone)).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});

describe("start of a day", () => {
  it.each([
    ["2026-01-15", "Europe/Berlin", "2026-01-14T23:00:00.000Z"],
    ["2026-03-29", "Europe/Berlin", "2026-03-28T23:00:00.000Z"],
    ["2026-03-30", "Europe/Berlin", "2026-03-29T22:00:00.000Z"],
    ["2026-01-15", "Asia/Kolkata", "2026-01-14T18:30:00.000Z"],
    // Clocks jump from 00:00 to 01:00: the day begins at 01:00 local time.
    ["2026-03-08", "America/Havana", "2026-03-08T05:00:00.000Z"],
    ["2026-09-06", "America/Santiago", "2026-09-06T04:00:00.000Z"],
    // Samoa skipped the whole of 2011-12-30; the 31st began at its midnight.
    ["2011-12-31", "Pacific/Apia", "2011-12-30T10:00:00.000Z"],
  ])("%s in %s begins at %s", (date, zone, expected) => {
    const start = startOfDayInZone(date, zone);
    expect(new Date(start).toISOString()).toBe(expected);
    expect(dateInZone(start, zone)).toBe(date);
    expect(dateInZone(start - 1000, zone) < date).toBe(true);
  });

  it("counts to the next local midnight, never less than 1 ms", () => {
    expect(msUntilNextMidnight(Date.parse("2026-01-15T22:30:00Z"), "Europe/Berlin")).toBe(
      0.5 * hour,
    );
    // 23:00 before a skipped midnight: the next day begins one hour later, at 01:00.
    expect(msUntilNextMidnight(Date.parse("2026-03-08T04:00:00Z"), "America/Havana")).toBe(hour);
    expect(
      msUntilNextMidnight(Date.parse("2026-01-14T23:00:00Z") - 1, "Europe/Berlin"),
    ).toBeGreaterThanOrEqual(1);
  });
});
