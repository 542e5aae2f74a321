import { describe, expect, it } from "vitest";
import { addDays, datesInRange } from "../../../core/time/localDate";
import { entryValue, isActiveDay, scheduleOn, type Frequency } from "./periods";
import { projectHabit } from "./projection";
import {
  displayPercent,
  growthComparison,
  habitMonthProgress,
  monthProgress,
  roundHalfAway,
  stageOf,
  dayRecords,
} from "./progress";
import { dailyStreak, habitStreak, isSettledIn, periodStreak } from "./streaks";
import { journey, strongestDaily } from "./journey";
import { viewFrequencies } from "./month";

interface Spec {
  id?: string;
  name?: string;
  start: string;
  schedules?: [Frequency, number, string][];
  archived?: [string, string | null][];
  days?: string[];
  weeks?: [string, number][];
  months?: [string, number][];
  /** Stored as they come, after the others. */
  raw?: { period_type: "day"; period_start: string; value: unknown }[];
}

let serial = 0;
function habit(spec: Spec) {
  serial += 1;
  const id = spec.id ?? `h${serial}`;
  return projectHabit(
    {
      id,
      name: spec.name ?? id,
      start_date: spec.start,
      schedules: (spec.schedules ?? [["daily", 1, spec.start]]).map(
        ([frequency, target, from]) => ({
          frequency,
          target,
          effective_from: from,
        }),
      ),
      archive_periods: (spec.archived ?? []).map(([from, to]) => ({
        archived_from: from,
        restored_from: to,
      })),
    },
    [
      ...(spec.days ?? []).map((d) => ({ period_type: "day" as const, period_start: d, value: 1 })),
      ...(spec.weeks ?? []).map(([w, v]) => ({
        period_type: "month_week" as const,
        period_start: w,
        value: v,
      })),
      ...(spec.months ?? []).map(([m, v]) => ({
        period_type: "month" as const,
        period_start: m,
        value: v,
      })),
      ...(spec.raw ?? []),
    ],
  );
}

const range = (from: string, to: string) => datesInRange(from, to);

describe("rounding and display", () => {
  it.each([
    [0.5, 1],
    [-0.5, -1],
    [2.5, 3],
    [-2.4, -2],
    [-0.4, 0],
  ])("round(%s) = %s", (value, expected) => {
    expect(Object.is(roundHalfAway(value), expected)).toBe(true);
  });

  it.each([
    [99.5, 99, "mature"],
    [100, 100, "golden"],
    [17.9, 18, "stage-1"],
    [0.4, 0, "stage-1"],
    [-3, 0, "stage-1"],
    [54, 54, "stage-4"],
  ])("%s%% shows %s on stage %s", (percent, shown, stage) => {
    expect(displayPercent(percent)).toBe(shown);
    expect(stageOf(percent)).toBe(stage);
  });
});

describe("month progress", () => {
  it("counts a habit only from its start", () => {
    const h = habit({ start: "2026-09-20", days: range("2026-09-20", "2026-09-30") });
    expect(habitMonthProgress(h, "2026-09").percent).toBe(100);
    expect(habitMonthProgress(h, "2026-09").expected).toBe(11);
  });

  it("is the mean of the habits, not of the ticks", () => {
    const full = habit({ start: "2026-09-01", days: range("2026-09-01", "2026-09-30") });
    const half = habit({
      start: "2026-09-29",
      days: ["2026-09-29"],
    });
    expect(monthProgress([full, half], "2026-09").percent).toBe(75);
  });

  it("counts a weekly target in full for a week partly inside the span", () => {
    const h = habit({
      start: "2026-09-01",
      schedules: [["weekly", 3, "2026-09-01"]],
      weeks: [["2026-09-08", 5]],
    });
    const through = habitMonthProgress(h, "2026-09", "2026-09-09");
    expect(through.byFrequency.weekly).toEqual({ expected: 6, completed: 3 });
  });

  it("skips archived days and days of another frequency", () => {
    const h = habit({
      start: "2026-09-01",
      schedules: [
        ["daily", 1, "2026-09-01"],
        ["weekly", 2, "2026-09-15"],
      ],
      archived: [["2026-09-05", "2026-09-08"]],
      days: range("2026-09-01", "2026-09-04"),
    });
    const p = habitMonthProgress(h, "2026-09");
    // 1–14 daily minus 5–7 archived, then weeks of 15, 22 and 29.
    expect(p.byFrequency.daily).toEqual({ expected: 11, completed: 4 });
    expect(p.byFrequency.weekly.expected).toBe(6);
  });
});

describe("daily tally", () => {
  it("counts exactly the active daily days, whatever the rules and archives", () => {
    const h = habit({
      start: "2026-07-10",
      schedules: [
        ["weekly", 2, "2026-08-01"],
        ["daily", 1, "2026-08-12"],
        ["monthly", 3, "2026-09-05"],
        ["daily", 1, "2026-09-20"],
      ],
      archived: [
        ["2026-08-20", "2026-08-25"],
        ["2026-10-03", null],
      ],
      days: range("2026-07-01", "2026-10-31").filter((_, i) => i % 3 !== 0),
      // A tick taken back later, one given later, and dates that name no day.
      raw: [
        { period_type: "day", period_start: "2026-09-21", value: 0 },
        { period_type: "day", period_start: "2026-09-22", value: "1" },
        { period_type: "day", period_start: "2026-09-23", value: 1 },
        { period_type: "day", period_start: "2026-09-31", value: 1 },
        { period_type: "day", period_start: "2026-9-30", value: 1 },
      ],
    });
    for (const month of ["2026-06", "2026-07", "2026-08", "2026-09", "2026-10"]) {
      for (const lastDay of [undefined, `${month}-23`, "2026-07-31"]) {
        const naive = { expected: 0, completed: 0 };
        for (const day of range(`${month}-01`, addDays(`${month}-01`, 40)).filter(
          (d) => d.startsWith(month) && (lastDay === undefined || d <= lastDay),
        )) {
          if (!isActiveDay(h, day) || scheduleOn(h, day)?.frequency !== "daily") continue;
          naive.expected += 1;
          naive.completed += entryValue(h, "day", day);
        }
        const found = habitMonthProgress(h, month, lastDay).byFrequency.daily;
        expect(found, `${month} through ${lastDay}`).toEqual(naive);
      }
    }
    expect(entryValue(h, "day", "2026-09-21")).toBe(0);
    expect(entryValue(h, "day", "2026-09-23")).toBe(1);
  });
});

describe("growth comparison", () => {
  const older = habit({ start: "2026-08-01", days: range("2026-08-01", "2026-08-31") });
  const sept = habit({ start: "2026-09-01", days: range("2026-09-01", "2026-09-10") });

  it.each([
    ["first month", [sept], "2026-09", "2026-09-20", "forming", null],
    ["running month lower", [older], "2026-09", "2026-09-20", "in_progress", null],
    ["finished month lower", [older, sept], "2026-09", "2026-10-02", "down", -83],
    ["finished month higher", [older], "2026-08", "2026-10-02", "forming", null],
  ] as const)("%s", (_name, habits, month, today, trend, delta) => {
    const c = growthComparison(habits, month, today);
    expect(c.trend).toBe(trend);
    expect(c.deltaDisplay).toBe(delta);
  });
});

describe("daily streak", () => {
  const today = "2026-09-20";
  it.each([
    ["5 ticks", range("2026-09-01", "2026-09-05"), "2026-09-05", 5],
    ["a miss then a tick", [...range("2026-09-01", "2026-09-05"), "2026-09-07"], "2026-09-07", 6],
    ["two misses", [...range("2026-09-01", "2026-09-05"), "2026-09-08"], "2026-09-08", 1],
    ["two misses, no tick", range("2026-09-01", "2026-09-05"), "2026-09-07", 0],
    ["unticked today", range("2026-09-15", "2026-09-19"), today, 5],
  ])("%s", (_name, days, to, current) => {
    const h = habit({ start: "2026-09-01", days });
    expect(dailyStreak(h, "2026-09-01", to, today).current).toBe(current);
  });

  it("skips an archived week", () => {
    const h = habit({
      start: "2026-09-01",
      archived: [["2026-09-04", "2026-09-11"]],
      days: [...range("2026-09-01", "2026-09-03"), ...range("2026-09-11", "2026-09-12")],
    });
    expect(dailyStreak(h, "2026-09-01", "2026-09-12", today)).toEqual({ current: 5, longest: 5 });
  });
});

describe("period streak", () => {
  const weekly = (weeks: [string, number][]) =>
    habit({ start: "2026-09-01", schedules: [["weekly", 3, "2026-09-01"]], weeks });
  const starts = ["2026-09-01", "2026-09-08", "2026-09-15"];

  it("keeps the streak in a running week short of its target", () => {
    const h = weekly([
      ["2026-09-01", 3],
      ["2026-09-08", 3],
      ["2026-09-15", 2],
    ]);
    expect(periodStreak(h, "month_week", starts, "2026-09-17").current).toBe(2);
    expect(periodStreak(h, "month_week", starts, "2026-09-22").current).toBe(0);
    expect(habitStreak(h, "2026-09-17")).toMatchObject({ frequency: "weekly", current: 2 });
  });
});

describe("settled in", () => {
  const today = "2026-09-22";
  const start = addDays(today, -21);
  const window = range(start, addDays(today, -1));
  it.each([
    [17, true],
    [16, false],
  ])("%s of 21 days", (ticks, settled) => {
    expect(isSettledIn(habit({ start, days: window.slice(0, ticks) }), today)).toBe(settled);
  });

  it("needs 21 days behind it, and no archive", () => {
    expect(isSettledIn(habit({ start: addDays(start, 1), days: window }), today)).toBe(false);
    expect(isSettledIn(habit({ start, days: window, archived: [[today, null]] }), today)).toBe(
      false,
    );
  });

  it("asks three weeks in a row of a weekly habit", () => {
    const weeks: [string, number][] = [
      ["2026-09-01", 1],
      ["2026-09-08", 1],
      ["2026-09-15", 1],
    ];
    const h = habit({ start: "2026-09-01", schedules: [["weekly", 1, "2026-09-01"]], weeks });
    expect(isSettledIn(h, today)).toBe(true);
    expect(isSettledIn({ ...h, entryIndex: new Map() }, today)).toBe(false);
  });
});

describe("journey", () => {
  const day = "2026-09-30";
  it("names who needs care only among active habits below 70", () => {
    const strong = habit({
      name: "Read",
      start: "2026-09-01",
      days: range("2026-09-01", "2026-09-21"),
    });
    const weak = habit({
      name: "Walk",
      start: "2026-09-01",
      days: range("2026-09-01", "2026-09-03"),
    });
    const archivedWeak = habit({
      name: "Stretch",
      start: "2026-09-01",
      archived: [["2026-09-10", null]],
    });
    const future = habit({ name: "Swim", start: "2026-10-05" });
    const j = journey([strong, weak, archivedWeak, future], day);
    expect(j.habitsCounted).toBe(3);
    expect(j.needsCare?.habitId).toBe(weak.id);
    expect(j.strongest).toMatchObject({ habitId: strong.id, othersTied: 0 });
    expect(j.journeyStarted).toBe("2026-09-01");
    expect(journey([strong], day).needsCare).toBeNull();
  });

  it("breaks ties of the strongest by name and finds the best month", () => {
    const a = habit({ name: "b", start: "2026-08-01", days: range("2026-08-01", "2026-08-31") });
    const b = habit({ name: "A", start: "2026-08-01", days: range("2026-08-01", "2026-08-31") });
    const j = journey([a, b], "2026-08-31");
    expect(j.strongest).toMatchObject({ habitId: b.id, othersTied: 1 });
    const later = journey([a, b], "2026-09-10");
    expect(later.bestMonth).toEqual({ month: "2026-08", percent: 100 });
  });

  it("ranks the strongest daily habit by streak, then percent", () => {
    const today = "2026-09-10";
    const steady = habit({
      name: "x",
      start: "2026-09-01",
      days: range("2026-09-01", "2026-09-09"),
    });
    const broken = habit({
      name: "y",
      start: "2026-09-01",
      days: [...range("2026-09-01", "2026-09-03"), ...range("2026-09-06", "2026-09-10")],
    });
    const late = habit({ name: "z", start: "2026-09-01", days: range("2026-09-06", "2026-09-10") });
    // An unticked today keeps x at 9 days; y and z tie on streak, y has the higher share.
    expect(strongestDaily([late, broken, steady], "2026-09", today)?.habitId).toBe(steady.id);
    expect(strongestDaily([late, broken], "2026-09", today)).toMatchObject({
      habitId: broken.id,
      currentStreak: 5,
      othersTied: 0,
    });
  });
});

describe("a habit that moved from daily to weekly on the 15th", () => {
  const h = habit({
    start: "2026-09-01",
    schedules: [
      ["daily", 1, "2026-09-01"],
      ["weekly", 2, "2026-09-15"],
    ],
  });
  it("shows in both views and leaves the daily bars after the 15th", () => {
    expect([...viewFrequencies(h, "2026-09", "2026-09-20")].sort()).toEqual(["daily", "weekly"]);
    expect([...viewFrequencies(h, "2026-09", "2026-09-10")]).toEqual(["daily"]);
    const days = dayRecords([h], "2026-09", "2026-09-20");
    expect(days[13]?.status).toBe("tracked");
    expect(days[14]?.status).toBe("no_habits");
    expect(days[20]?.status).toBe("future");
  });
});
