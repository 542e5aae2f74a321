import { describe, expect, it } from "vitest";
import type { Frequency } from "./periods";
import { buildHabitViews } from "./projection";
import type { HabitRecord } from "./records";
import {
  dropIndex,
  inviteOf,
  isCrowded,
  isRecentlySettled,
  layoutOf,
  mergeOrder,
  moveInOrder,
  placeMenu,
} from "./flags";
import { dialogButtons, duplicateOf, openingValues, readTarget, scheduleNotice } from "./dialog";
import { chosenMonth, monthChoices, monthRow } from "./month";

function record(
  id: string,
  options: {
    created?: string;
    settled?: string | null;
    schedules?: [Frequency, number, string][];
    archivedFrom?: string;
  } = {},
): HabitRecord {
  return {
    id,
    name: id,
    icon: null,
    start_date: "2026-09-01",
    waiting_since: null,
    settled_at: options.settled ?? null,
    sort_order: 0,
    schedules: (options.schedules ?? [["daily", 1, "2026-09-01"]]).map(([f, t, from], i) => ({
      id: `${id}-s${i}`,
      habit_id: id,
      frequency: f,
      target: t,
      effective_from: from,
      created_at: "",
      updated_at: "",
      deleted_at: null,
    })),
    archive_periods: options.archivedFrom
      ? [
          {
            id: `${id}-a`,
            habit_id: id,
            archived_from: options.archivedFrom,
            restored_from: null,
            created_at: "",
            updated_at: "",
            deleted_at: null,
          },
        ]
      : [],
    created_at: options.created ?? "2026-08-01T10:00:00Z",
    updated_at: "",
    deleted_at: null,
  };
}

const today = "2026-09-20";

describe("limit flags", () => {
  it("calls three habits begun within seven days crowded, only without a limit", () => {
    const recent = buildHabitViews(
      ["a", "b", "c"].map((id) => record(id, { created: "2026-09-14T08:00:00Z" })),
      [],
    );
    expect(isCrowded(recent, null, today)).toBe(true);
    expect(isCrowded(recent, 3, today)).toBe(false);
    expect(isCrowded(recent.slice(0, 2), null, today)).toBe(false);
    const edge = buildHabitViews([record("d", { created: "2026-09-13T23:00:00Z" })], []);
    expect(isCrowded([...recent.slice(0, 2), ...edge], null, today)).toBe(false);
  });

  it("invites to the waiting list after a recent settling when there is room", () => {
    const settled = buildHabitViews([record("a", { settled: "2026-09-18T09:00:00Z" })], []);
    const archived = buildHabitViews(
      [record("b", { settled: "2026-09-18T09:00:00Z", archivedFrom: "2026-09-19" })],
      [],
    );
    expect(isRecentlySettled(settled, today)).toBe(true);
    expect(isRecentlySettled(archived, today)).toBe(false);
    expect(inviteOf(1, true, null, null)).toBe("waiting");
    expect(inviteOf(1, true, null, 2)).toBe("place");
    expect(inviteOf(1, true, 2, 2)).toBeNull();
    expect(inviteOf(0, true, null, null)).toBeNull();
  });
});

describe("ordering", () => {
  it("moves shown habits among themselves and leaves hidden ones in place", () => {
    // "Completed" shows b, d and e; a and c stay where they are.
    expect(mergeOrder(["a", "b", "c", "d", "e"], ["b", "d", "e"], ["e", "b", "d"])).toEqual([
      "a",
      "e",
      "c",
      "b",
      "d",
    ]);
  });

  it.each([
    [["a", "b", "c"], "b", 0, ["b", "a", "c"]],
    [["a", "b", "c"], "c", 3, ["a", "b", "c"]],
    [["a", "b", "c"], "a", -1, ["a", "b", "c"]],
  ])("moves %j's %s to %s", (ids, id, to, expected) => {
    expect(moveInOrder(ids, id, to)).toEqual(expected);
  });

  it.each([
    [20, 0],
    [21, 1],
    [62, 2],
    [-25, 0],
  ])("a row dragged by %s px from the top lands in slot %s", (offset, slot) => {
    expect(dropIndex(0, offset, [41, 40, undefined])).toBe(slot);
  });
});

describe("layout and menu", () => {
  it.each([
    [1023, "compact"],
    [1024, "regular"],
    [1739, "regular"],
    [1740, "journey"],
  ])("%s px → %s", (width, layout) => {
    expect(layoutOf(width)).toBe(layout);
  });

  it("opens the menu above near the window's bottom and keeps off the edges", () => {
    const window = { width: 800, height: 600 };
    expect(placeMenu({ top: 100, bottom: 130, right: 400 }, 150, window)).toEqual({
      top: 134,
      left: 230,
      side: "below",
    });
    const low = placeMenu({ top: 500, bottom: 530, right: 100 }, 150, window);
    expect(low).toEqual({ top: 346, left: 12, side: "above" });
    expect(placeMenu({ top: 20, bottom: 480, right: 900 }, 150, window).left).toBe(618);
  });
});

describe("the add and edit dialog", () => {
  it.each([
    ["7", 7],
    ["2.5", 3],
    ["0", 1],
    ["150", 99],
    ["-4", 1],
    ["many", 1],
    ["", 1],
  ])("reads target %j as %s", (text, value) => {
    expect(readTarget(text)).toBe(value);
  });

  it("finds another habit of the same name, trimmed and without case", () => {
    const habits = [
      { id: "a", name: "Read" },
      { id: "b", name: "Walk" },
    ];
    expect(duplicateOf("  read ", habits, null)?.id).toBe("a");
    expect(duplicateOf("Read", habits, "a")).toBeNull();
    expect(duplicateOf("  ", habits, null)).toBeNull();
  });

  it.each([
    [{ editing: true, full: true, crowded: true, alreadyPart: false }, "save", false],
    [{ editing: false, full: true, crowded: true, alreadyPart: false }, "keep", false],
    [{ editing: false, full: true, crowded: false, alreadyPart: true }, "add", false],
    [{ editing: false, full: false, crowded: true, alreadyPart: false }, "addNow", true],
    [{ editing: false, full: false, crowded: false, alreadyPart: false }, "add", true],
  ] as const)("buttons for %j", (options, main, keep) => {
    const buttons = dialogButtons(options);
    expect(buttons.main).toBe(main);
    expect(buttons.keepForLater).toBe(keep);
  });

  it("opens on the planned schedule, else on the one in force", () => {
    const planned = record("p", {
      schedules: [
        ["daily", 1, "2026-09-01"],
        ["weekly", 3, "2026-10-01"],
      ],
    });
    expect(openingValues(planned, today)).toMatchObject({
      frequency: "weekly",
      target: 3,
      effectiveFrom: "2026-10-01",
      replaces: "p-s1",
    });
    const plain = { ...record("q"), start_date: "2026-09-25" };
    expect(openingValues(plain, today)).toMatchObject({
      frequency: "daily",
      effectiveFrom: "2026-09-25",
      replaces: null,
    });
  });

  const daily = record("d");
  const planned = record("p", {
    schedules: [
      ["daily", 1, "2026-09-01"],
      ["weekly", 3, "2026-10-01"],
    ],
  });
  it.each([
    ["daily → weekly later", daily, ["weekly", 3, "2026-09-25"], "frequency", true],
    ["daily → weekly today", daily, ["weekly", 3, today], "frequency", false],
    ["unchanged", daily, ["daily", 1, "2026-09-25"], null, false],
    ["planned kept as it is", planned, ["weekly", 3, "2026-10-01"], null, false],
    ["planned moved to another date", planned, ["weekly", 3, "2026-09-28"], "frequency", true],
    ["planned target changed", planned, ["weekly", 4, "2026-10-01"], "target", true],
  ] as const)("notice for %s", (_name, habit, [frequency, target, effectiveFrom], kind, later) => {
    const notice = scheduleNotice(habit, { frequency, target, effectiveFrom }, today);
    expect(notice?.kind ?? null).toBe(kind);
    if (notice) expect(notice.scheduled).toBe(later);
  });
});

describe("month choices", () => {
  it("offer this year's months up to now, newest first, and fall back to now", () => {
    expect(monthChoices("2026-03-05")).toEqual(["2026-03", "2026-02", "2026-01"]);
    expect(chosenMonth("2026-02", "2026-03-05")).toBe("2026-02");
    expect(chosenMonth("2025-12", "2026-03-05")).toBe("2026-03");
    expect(chosenMonth("2026-13", "2026-03-05")).toBe("2026-03");
  });
});

describe("rows across a tick", () => {
  it("build again only the ticked habit's row", () => {
    const records = [record("a"), record("b"), record("c")];
    const before = buildHabitViews(records, []);
    const rows = before.map((view) => monthRow(view, "2026-09", today));
    const tick = {
      id: "e1",
      habit_id: "b",
      period_type: "day" as const,
      period_start: today,
      value: 1,
      created_at: "",
      updated_at: "",
    };
    const after = buildHabitViews(records, [tick], new Map(before.map((v) => [v.id, v])));
    const next = after.map((view) => monthRow(view, "2026-09", today));
    expect(next.map((row, index) => row === rows[index])).toEqual([true, false, true]);
    expect(next[1]?.dailyStreak.current).toBe(1);
  });
});
