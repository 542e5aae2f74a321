import { describe, expect, it } from "vitest";
import type { HabitRecord } from "../../habit-tracker/model/records";
import { applyCapture, applyChange, applyDelete, splitBoard } from "./board";
import {
  completeChoice,
  destinationText,
  habitLimitFull,
  habitStepText,
  type SortChoice,
  type StepDraft,
} from "./targets";
import { cutText, lineFor } from "./text";
import type { PocketBoard, PocketItem } from "./types";

const item = (id: string, created_at: string, kept_at: string | null = null): PocketItem => ({
  id,
  text: `line ${id}`,
  kept_at,
  created_at,
});
const ids = (board: PocketBoard) => board.items.map((entry) => entry.id);
const now = "2026-12-14T09:00:00.000Z";

describe("the board rules", () => {
  const a = item("a", "2026-12-10T08:00:00.000Z");
  const b = item("b", "2026-12-11T08:00:00.000Z", "2026-12-12T08:00:00.000Z");
  const c = item("c", "2026-12-12T08:00:00.000Z");
  const board: PocketBoard = { items: [c, b, a] };

  it("puts a capture first, sorts out, deletes, and keeps an earlier kept time", () => {
    const fresh = item("d", now);
    expect(ids(applyCapture(board, fresh))).toEqual(["d", "c", "b", "a"]);
    expect(ids(applyChange(board, "b", { sorted_into: "todo" }, now))).toEqual(["c", "a"]);
    expect(ids(applyDelete(board, "c"))).toEqual(["b", "a"]);
    const keptAgain = applyChange(board, "b", { kept: true }, now);
    expect(keptAgain.items[1]?.kept_at).toBe("2026-12-12T08:00:00.000Z");
    expect(applyChange(board, "a", { kept: true }, now).items[2]?.kept_at).toBe(now);
    expect(applyChange(board, "b", { kept: false }, now).items[1]?.kept_at).toBeNull();
    expect(applyChange(board, "a", { text: "new words" }, now).items[2]?.text).toBe("new words");
  });

  it("brings a sorted item back with its old data, in created_at order", () => {
    const sorted = applyChange(board, "b", { sorted_into: "habit" }, now);
    const back = applyChange(sorted, "b", { sorted_into: null }, now, b);
    expect(back).toEqual(board);
    // Released items go back between the others by their capture time.
    const released = applyChange({ items: [b, c, a] }, "b", { kept: false }, now);
    expect(ids(released)).toEqual(["c", "b", "a"]);
    expect(splitBoard(board)).toEqual({ inbox: [c, a], kept: [b] });
  });
});

describe("cutting lines", () => {
  const bulb = "💡";
  it.each([
    ["plain text is cut by characters", "abcdef", 4, "abcd"],
    ["an emoji on the boundary stays whole", `abc${bulb}def`, 4, `abc${bulb}`],
    ["an emoji just past the boundary goes whole", `abcd${bulb}`, 4, "abcd"],
    ["emojis count one each", bulb.repeat(5), 3, bulb.repeat(3)],
    ["a short line stays as it is", `a${bulb}`, 60, `a${bulb}`],
  ])("%s", (_, text, limit, expected) => {
    expect(cutText(text, limit)).toBe(expected);
  });

  it("counts to each tool's limit on a long paste", () => {
    const paste = `${"x".repeat(999)}${bulb}${bulb}`;
    expect(cutText(paste, 1000)).toBe(`${"x".repeat(999)}${bulb}`);
    expect(lineFor(`  ${"y".repeat(59)} tail`, 60)).toBe("y".repeat(59));
  });
});

describe("the step choices", () => {
  const table: [string, StepDraft, boolean][] = [
    ["to-do with a day", { target: "todo", day: "2026-12-14" }, true],
    ["budget 12,50", { target: "budget", kind: "expense", amount: "12,50" }, true],
    ["budget 12.5.0", { target: "budget", kind: "income", amount: "12.5.0" }, false],
    ["budget without amount", { target: "budget", kind: "expense", amount: "" }, false],
    ["study without topic", { target: "study", topicId: null, topicName: "", as: "task" }, false],
    [
      "study with topic",
      { target: "study", topicId: "t1", topicName: "Chemistry", as: "note" },
      true,
    ],
    ["gift without person", { target: "gift", personId: null, personName: "" }, true],
    ["habit", { target: "habit", waiting: false }, true],
  ];
  it.each(table)("%s", (_, draft, complete) => {
    expect(completeChoice(draft) !== null).toBe(complete);
  });

  it("reads 12,50 as 1250 cents and makes a habit wait when the limit is full", () => {
    expect(completeChoice({ target: "budget", kind: "expense", amount: "12,50" })).toMatchObject({
      amountCents: 1250,
    });
    expect(completeChoice({ target: "habit", waiting: false }, true)).toEqual({
      target: "habit",
      waiting: true,
    });
  });

  it.each<[SortChoice, string, Record<string, string>?]>([
    [{ target: "todo", day: "2026-12-14" }, "where.todo"],
    [{ target: "habit", waiting: false }, "where.habitNow"],
    [{ target: "habit", waiting: true }, "where.habitWaiting"],
    [{ target: "budget", kind: "expense", amountCents: 100 }, "where.budget"],
    [
      { target: "study", topicId: "t", topicName: "Latin", as: "task" },
      "where.studyTask",
      { topic: "Latin" },
    ],
    [
      { target: "study", topicId: "t", topicName: "Latin", as: "note" },
      "where.studyNote",
      { topic: "Latin" },
    ],
    [{ target: "gift", personId: null, personName: "" }, "where.giftLoose"],
    [{ target: "gift", personId: "p", personName: "Mia" }, "where.giftFor", { person: "Mia" }],
  ])("destination of %o", (choice, key, values) => {
    expect(destinationText(choice)).toEqual(values ? { key, values } : { key });
  });
});

describe("the habit step", () => {
  const habit = (id: string, extra: Partial<HabitRecord> = {}): HabitRecord => ({
    id,
    name: id,
    icon: null,
    start_date: "2026-12-01",
    waiting_since: null,
    settled_at: null,
    sort_order: 0,
    schedules: [],
    archive_periods: [],
    created_at: now,
    updated_at: now,
    deleted_at: null,
    ...extra,
  });

  it("counts only habits in progress against the limit", () => {
    const two = [habit("a"), habit("b")];
    expect(habitLimitFull([...two, habit("c", { settled_at: now })], 2)).toBe(true);
    expect(habitLimitFull([habit("a"), habit("b", { settled_at: now })], 2)).toBe(false);
    expect(habitLimitFull([habit("a"), habit("w", { waiting_since: now })], 2)).toBe(false);
    expect(habitLimitFull([habit("a"), habit("x", { deleted_at: now })], 2)).toBe(false);
    expect(habitLimitFull([...two, habit("c")], null)).toBe(false);
  });

  it.each([
    [true, false, "habit.limitReached"],
    [true, true, "habit.limitReached"],
    [false, false, "habit.now"],
    [false, true, "habit.later"],
  ])("limit full %s, waiting %s reads %s", (full, waiting, key) => {
    expect(habitStepText(full, waiting)).toBe(key);
  });
});
