import { describe, expect, it } from "vitest";
import { seededHash } from "../../../core/format/seededHash";
import { applyLogChange } from "./changes";
import { labelledPoints, monotonePath, monotoneTangents, nearestPoint, scaleFor } from "./chart";
import { csvField, csvText } from "./csv";
import { readDeskOffer, readDraft } from "./draft";
import { checkEntry, goalMinutes, wallTimeToInstant } from "./entry";
import { areaSuggestions, deskOfferWording, nameKey, suggestions, topicSuggestions } from "./names";
import {
  changeOf,
  currentPeriod,
  lastDrawnPoint,
  mondayOf,
  periodGoal,
  pointsOf,
  previousPeriod,
  summarize,
  weekAtAGlance,
} from "./periods";
import type { StudyLog, StudyLogEntry } from "./types";

let counter = 0;
function entry(date: string, minutes: number, fields: Partial<StudyLogEntry> = {}): StudyLogEntry {
  counter += 1;
  return {
    id: `e${counter}`,
    source: "manual",
    date,
    started_at: `${date}T09:00:00.000Z`,
    ended_at: null,
    duration_seconds: minutes * 60,
    subject: "Biology",
    topic_name: null,
    topic: null,
    goal: "",
    note: "",
    ...fields,
  };
}
const compare = (a: string, b: string) => a.localeCompare(b, "en");

describe("periods", () => {
  it.each([
    ["2026-12-14", "2026-12-14"], // a Monday
    ["2026-12-20", "2026-12-14"], // Sunday
    ["2027-01-01", "2026-12-28"],
    ["1970-01-01", "1969-12-29"],
  ])("the week of %s begins on %s", (date, monday) => {
    expect(mondayOf(date)).toBe(monday);
  });

  it("finds the current and the previous period of each range", () => {
    const week = currentPeriod("week", "2026-12-16");
    expect(week).toEqual({ from: "2026-12-14", to: "2026-12-20" });
    expect(previousPeriod("week", week)).toEqual({ from: "2026-12-07", to: "2026-12-13" });
    const month = currentPeriod("month", "2027-03-31");
    expect(month).toEqual({ from: "2027-03-01", to: "2027-03-31" });
    expect(previousPeriod("month", month)).toEqual({ from: "2027-02-01", to: "2027-02-28" });
    const year = currentPeriod("year", "2026-06-01");
    expect(previousPeriod("year", year)).toEqual({ from: "2025-01-01", to: "2025-12-31" });
  });

  it("sums a period, optionally of one subject, with the top subject by time then name", () => {
    const entries = [
      entry("2026-12-14", 30, { subject: "Chemistry" }),
      entry("2026-12-14", 20),
      entry("2026-12-15", 10),
      entry("2026-12-15", 1, { subject: null, topic: { name: "Cells", area: { name: "Art" } } }),
      entry("2026-12-13", 600),
      entry("2026-12-21", 600),
    ];
    expect(summarize(entries, "2026-12-14", "2026-12-20", null, compare)).toEqual({
      seconds: 61 * 60,
      sessions: 4,
      days: 2,
      topSubject: "Biology", // 30 minutes each: the name first in order
    });
    expect(summarize(entries, "2026-12-14", "2026-12-20", "Art", compare)).toEqual({
      seconds: 60,
      sessions: 1,
      days: 1,
      topSubject: "Art",
    });
  });

  it.each([
    ["nothing before", 100, 0, false, { kind: "forming" }],
    ["the same", 100, 100, true, { kind: "steady" }],
    ["less while the week runs", 50, 100, false, { kind: "growing" }],
    ["less on its last day", 50, 100, true, { kind: "change", percent: -50 }],
    ["more while it runs", 150, 100, false, { kind: "change", percent: 50 }],
    ["a rounding to 0", 1002, 1000, false, { kind: "steady" }],
  ])("compares %s", (_, now, before, finished, change) => {
    expect(changeOf(now, before, finished)).toEqual(change);
  });

  it("scales the weekly goal to the period's days", () => {
    const month = periodGoal(300, 31);
    expect([Math.floor(month / 3600), Math.floor((month % 3600) / 60)]).toEqual([22, 8]);
    const year = periodGoal(300, 365);
    expect([Math.floor(year / 3600), Math.floor((year % 3600) / 60)]).toEqual([260, 42]);
    expect(periodGoal(300, 7)).toBe(18000);
  });

  it("makes a point per day, and per run of seven days for a year", () => {
    const entries = [entry("2026-12-15", 60), entry("2026-12-15", 30), entry("2026-12-20", 10)];
    const week = pointsOf(entries, "week", currentPeriod("week", "2026-12-16"), null);
    expect(week.map((p) => p.seconds)).toEqual([0, 5400, 0, 0, 0, 0, 600]);
    expect(week[6]?.date).toBe("2026-12-20");
    expect(weekAtAGlance(entries, 300, "2026-12-16")).toEqual({
      total: 6000,
      goal: 18000,
      days: week,
    });

    const year = pointsOf(
      [entry("2026-01-01", 70), entry("2026-12-31", 60)],
      "year",
      currentPeriod("year", "2026-12-31"),
      null,
    );
    expect(year).toHaveLength(53);
    expect(year[0]).toEqual({ date: "2026-01-01", seconds: 600 });
    expect(year[52]).toEqual({ date: "2026-12-31", seconds: 3600 }); // a run of one day
    expect(lastDrawnPoint("year", currentPeriod("year", "2026-01-15"), "2026-01-15")).toBe(2);
    expect(lastDrawnPoint("week", currentPeriod("week", "2026-12-16"), "2026-12-16")).toBe(2);
  });
});

describe("the chart", () => {
  it.each([
    [0, 0.5, 0.25, 3],
    [0.9, 1, 0.25, 5],
    [1.1, 1.5, 0.5, 4],
    [3, 3, 0.5, 7],
    [4.2, 5, 1, 6],
    [9, 10, 2, 6],
    [Number.NaN, 0.5, 0.25, 3],
  ])("scales a largest point of %s h to %s h in steps of %s", (largest, top, step, lines) => {
    const scale = scaleFor(largest);
    expect(scale.top).toBe(top);
    expect(scale.step).toBe(step);
    expect(scale.lines).toHaveLength(lines);
  });

  it("keeps the curve monotone: flat beside zero days, no dip below the axis, no NaN", () => {
    const base = 100;
    const ys = [base, base, 10, base, base, base, 40];
    const points = ys.map((y, i) => ({ x: i * 30, y }));
    const path = monotonePath(points);
    const numbers = path.match(/-?\d+(\.\d+)?|NaN/g) ?? [];
    expect(numbers.length).toBeGreaterThan(20);
    expect(numbers).not.toContain("NaN");
    const yValues = numbers.filter((_, i) => i % 2 === 1).map(Number);
    expect(Math.max(...yValues)).toBeLessThanOrEqual(base);
    expect(Math.min(...yValues)).toBeGreaterThanOrEqual(10);
    const m = monotoneTangents(points);
    expect(m[1]).toBe(0); // flat on one side
    expect(m[2]).toBe(0); // the peak
    expect(m[4]).toBe(0);
  });

  it("takes the weighted harmonic mean of the neighbouring slopes", () => {
    // Slopes 1 (over 1) and 4 (over 2): weights 2*2+1 = 5 and 2+2 = 4.
    const m = monotoneTangents([
      { x: 0, y: 0 },
      { x: 1, y: 1 },
      { x: 3, y: 9 },
    ]);
    expect(m[1]).toBeCloseTo(9 / (5 / 1 + 4 / 4));
    expect([m[0], m[2]]).toEqual([1, 4]);
    expect(monotonePath([{ x: 1, y: 2 }])).toBe("M1,2");
    expect(monotonePath([])).toBe("");
  });

  it.each([
    ["left of the first point", 10, 0],
    ["just short of half way", 44 + 49, 0],
    ["past half way", 44 + 51, 1],
    ["beyond today", 44 + 100 * 5, 2],
  ])("points %s at point %d", (_, x, index) => {
    expect(nearestPoint(x, 44, 100, 2)).toBe(index);
  });
  it("points at the only point, and at none without points", () => {
    expect(nearestPoint(300, 44, 0, 0)).toBe(0);
    expect(nearestPoint(300, 44, 100, -1)).toBeNull();
  });

  it("labels every point of a week and spreads labels over a month or year", () => {
    expect(labelledPoints(7, 300, 6)).toEqual([0, 1, 2, 3, 4, 5, 6]);
    expect(labelledPoints(31, 300, 6)).toEqual([0, 15, 30]);
    expect(labelledPoints(31, 400, 6)).toEqual([0, 10, 20, 30]);
    expect(labelledPoints(31, 100, 6)).toEqual([0, 30]);
    expect(labelledPoints(53, 2000, 12)).toHaveLength(12);
  });
});

describe("the CSV file", () => {
  const columns = [
    "Date",
    "Start",
    "Minutes",
    "Subject",
    "Topic",
    "Source",
    "Session goal",
    "Review",
  ];

  it.each([
    ["plain", "plain"],
    ["a; b", '"a; b"'],
    ["a, b", '"a, b"'],
    ['say "hi"', '"say ""hi"""'],
    ["line\nbreak", '"line\nbreak"'],
    ["bare\rreturn", '"bare\rreturn"'],
    ["=SUM(A1:A9)", "'=SUM(A1:A9)"],
    ["+1", "'+1"],
    ["-2; x", '"\'-2; x"'],
    ["@cmd", "'@cmd"],
  ])("writes %j as %s", (value, written) => {
    expect(csvField(value)).toBe(written);
  });

  it("opens with a byte-order mark and lists the oldest start first", () => {
    const text = csvText(
      [
        entry("2026-12-15", 45, {
          started_at: "2026-12-15T18:00:00.000Z",
          note: "Went well; mostly",
          source: "timer",
        }),
        entry("2026-12-14", 29.6, {
          started_at: "2026-12-14T08:00:00.000Z",
          subject: null,
          topic: { name: "Meiosis", area: { name: "Biology" } },
          source: "desk",
          goal: "Summary",
        }),
      ],
      columns,
    );
    expect(text.startsWith("\uFEFFDate,Start,Minutes,")).toBe(true);
    expect(text.slice(1).split("\n")).toEqual([
      columns.join(","),
      "2026-12-14,2026-12-14T08:00:00.000Z,30,Biology,Meiosis,desk,Summary,",
      '2026-12-15,2026-12-15T18:00:00.000Z,45,Biology,,timer,,"Went well; mostly"',
      "",
    ]);
  });
});

describe("names and the desk offer", () => {
  const areas = [{ name: "Étude", topics: ["Chopin Op. 10"] }];
  it("matches names after trimming, without case and accents", () => {
    expect(nameKey("  etude ")).toBe(nameKey("Étude"));
    expect(nameKey("ETÜDE")).toBe("etude");
    expect(deskOfferWording({ subject: "etude", topic: "" }, areas)).toBeNull();
    expect(deskOfferWording({ subject: "ÉTUDE ", topic: "chopin op. 10" }, areas)).toBeNull();
  });

  it.each([
    [
      { subject: "Biology", topic: "" },
      { kind: "area", area: "Biology" },
    ],
    [
      { subject: "etude", topic: "Liszt" },
      { kind: "topic", area: "Étude", topic: "Liszt" },
    ],
    [
      { subject: " Biology ", topic: " Cells " },
      { kind: "areaAndTopic", area: "Biology", topic: "Cells" },
    ],
    [{ subject: "  ", topic: "Cells" }, null],
  ])("offers %j as %j", (offer, wording) => {
    expect(deskOfferWording(offer, areas)).toEqual(wording);
  });

  it("suggests each name once, blanks left out", () => {
    expect(suggestions(["Étude", "Biology"], ["etude", null, " ", "Chemistry"])).toEqual([
      "Étude",
      "Biology",
      "Chemistry",
    ]);
    expect(areaSuggestions(areas, ["etude", "History"])).toEqual(["Étude", "History"]);
    expect(topicSuggestions(areas, " ETUDE ", ["Mitosis"])).toEqual(["Chopin Op. 10", "Mitosis"]);
    expect(topicSuggestions(areas, "Nowhere", ["Mitosis"])).toEqual(["Mitosis"]);
  });

  it("reads the draft and the offer, malformed parts as empty", () => {
    expect(readDraft('{"subject":"Bio","topic":3}')).toEqual({
      subject: "Bio",
      topic: "",
      note: "",
    });
    expect(readDraft("nope")).toEqual({ subject: "", topic: "", note: "" });
    expect(readDeskOffer('{"subject":" ","topic":"x"}')).toBeNull();
    expect(readDeskOffer('{"subject":"Bio"}')).toEqual({ subject: "Bio", topic: "" });
  });
});

describe("the entry dialog", () => {
  const zone = "Europe/Berlin";
  const now = Date.parse("2026-12-16T17:00:00.000Z"); // 18:00 in Berlin
  const today = "2026-12-16";

  it.each([
    ["720 minutes that ended an hour ago", "2026-12-16", "05:00", "720", null],
    ["721 minutes", "2026-12-16", "05:00", "721", "minutes"],
    ["0 minutes", "2026-12-16", "05:00", "0", "minutes"],
    ["half minutes", "2026-12-16", "05:00", "1.5", "minutes"],
    ["an end 90 seconds ahead", "2026-12-16", "17:30", "31.5", "minutes"],
    ["an end two minutes ahead", "2026-12-16", "17:32", "30", "future"],
    ["an end one minute ahead", "2026-12-16", "17:31", "30", null],
    ["a cleared day and time", "", "", "45", null],
  ])("%s", (_, date, time, minutes, error) => {
    expect(checkEntry({ date, time, minutes }, today, zone, now).error).toBe(error);
  });

  it("refuses an end 90 seconds ahead and takes one 30 seconds ahead", () => {
    const start = wallTimeToInstant(today, "17:00", zone);
    const check = (ahead: number) =>
      checkEntry(
        { date: today, time: "17:00", minutes: "60" },
        today,
        zone,
        start + 3600_000 - ahead * 1000,
      );
    expect(check(90).error).toBe("future");
    expect(check(30).error).toBe(null);
  });

  it.each([
    ["2026-12-16", "18:00", "Europe/Berlin", "2026-12-16T17:00:00.000Z"],
    ["2026-07-01", "18:00", "Europe/Berlin", "2026-07-01T16:00:00.000Z"],
    ["2026-03-29", "12:00", "Europe/Berlin", "2026-03-29T10:00:00.000Z"], // the day clocks go forward
    ["2026-12-16", "00:30", "Pacific/Kiritimati", "2026-12-15T10:30:00.000Z"],
  ])("reads %s %s in %s as %s", (date, time, zone, iso) => {
    expect(new Date(wallTimeToInstant(date, time, zone)).toISOString()).toBe(iso);
  });

  it.each([
    ["5", 300],
    ["2,5", 150],
    ["0.5", 30],
    ["100", 6000],
    ["0.25", null],
    ["100.5", null],
    ["0", null],
    ["abc", null],
  ])("takes a weekly goal of %s hours as %s minutes", (text, minutes) => {
    expect(goalMinutes(text)).toBe(minutes);
  });
});

describe("queued changes", () => {
  const log: StudyLog = {
    entries: [entry("2026-12-14", 30, { id: "a" }), entry("2026-12-13", 20, { id: "b" })],
    subjects: ["Chemistry", "Biology"],
    weekly_goal_minutes: null,
  };
  it("puts a saved entry first, replacing one with its id, and its subject first", () => {
    const next = applyLogChange(log, {
      kind: "save",
      id: "b",
      deviceZone: "Asia/Tokyo",
      body: {
        source: "manual",
        started_at: "2026-12-15T20:00:00.000Z",
        duration_seconds: 600,
        subject: "Biology",
        topic_name: null,
        note: "",
      },
    });
    expect(next.entries.map((e) => [e.id, e.date])).toEqual([
      ["b", "2026-12-16"],
      ["a", "2026-12-14"],
    ]);
    expect(next.entries[0]?.ended_at).toBe("2026-12-15T20:10:00.000Z");
    expect(next.subjects).toEqual(["Biology", "Chemistry"]);
  });
  it("merges a patch, removes a deleted entry and sets the goal", () => {
    expect(
      applyLogChange(log, { kind: "update", id: "a", patch: { note: "ok" } }).entries[0]?.note,
    ).toBe("ok");
    expect(applyLogChange(log, { kind: "delete", id: "a" }).entries.map((e) => e.id)).toEqual([
      "b",
    ]);
    expect(applyLogChange(log, { kind: "goal", minutes: 300 }).weekly_goal_minutes).toBe(300);
  });
});

describe("the seeded hash", () => {
  it("is 32-bit FNV-1a with the seed mixed into the basis", () => {
    expect(seededHash("", 0)).toBe(0.6261); // 2166136261
    expect(seededHash("a", 0)).toBe(0.222); // 0xe40c292c = 3826002220
    expect(seededHash("a", 11)).not.toBe(seededHash("a", 0));
    expect(seededHash("0199a000-0000-7000-8000-000000000001", 11)).toBeLessThan(1);
  });
});
