import { describe, expect, it } from "vitest";
import rules from "../../../../../../testdata/todo-rules.json";
import { applyCreate, applyDelete, applyUpdate, noteLimit, titleLimit } from "./changes";
import type { TodoChanges } from "./changes";
import { dayHeading, dueLabel } from "./labels";
import type { LabelWords } from "./labels";
import {
  allSplit,
  countLabel,
  dateGroups,
  isOverdue,
  nextSevenDays,
  selectTodos,
  sortTodos,
  todayList,
  tomorrowList,
  viewCounts,
} from "./rules";
import type { Todo, TodoBoard } from "./types";

const today = "2026-12-16"; // a Wednesday
const context = { today, deviceZone: "UTC" };

function todo(id: string, fields: Partial<Todo> = {}): Todo {
  return {
    id,
    list_id: "inbox",
    kind: "todo",
    title: id,
    note: null,
    priority: "normal",
    due_date: today,
    due_time: null,
    remind_before: null,
    focus_date: null,
    position: 0,
    completed_at: null,
    created_at: "2026-12-01T09:00:00Z",
    study: null,
    ...fields,
  };
}

function board(todos: Todo[]): TodoBoard {
  return {
    today,
    lists: [{ id: "inbox", name: "Inbox", position: 0, color: null }],
    todos,
    steps: [
      { id: "s1", todo_id: "a", title: "step", position: 0, completed_at: null },
      { id: "s2", todo_id: "b", title: "step", position: 0, completed_at: null },
    ],
    day: { energy: null },
  };
}

const ids = (todos: readonly Todo[]) => todos.map((item) => item.id);

describe("the selection", () => {
  it("keeps plain to-dos, puts undated ones on today and leaves undated study links out", () => {
    const selected = selectTodos(
      board([
        todo("dated", { due_date: "2026-12-20" }),
        todo("undated", { due_date: null }),
        todo("study", {
          due_date: null,
          study: { task_id: "t", topic_id: "p", topic_name: "Maths" },
        }),
        todo("meeting", { kind: "appointment" }),
      ]),
    );
    expect(selected.map((item) => [item.id, item.due_date])).toEqual([
      ["dated", "2026-12-20"],
      ["undated", today],
    ]);
  });
});

describe("the read helpers", () => {
  const todos = [
    todo("done-yesterday", { completed_at: "2026-12-15T20:00:00Z" }),
    todo("done-today", { completed_at: "2026-12-16T08:00:00Z" }),
    todo("open-today"),
    todo("three-days-ago", { due_date: "2026-12-13" }),
    todo("focused", { due_date: "2026-12-30", focus_date: today }),
    todo("tomorrow", { due_date: "2026-12-17" }),
    todo("day-7", { due_date: "2026-12-23" }),
    todo("day-8", { due_date: "2026-12-24" }),
  ];

  it.each([
    ["today", todayList(todos, context), ["three-days-ago", "open-today", "focused", "done-today"]],
    ["tomorrow", tomorrowList(todos, context), ["tomorrow"]],
    [
      "next 7 days",
      nextSevenDays(todos, context).flatMap((group) => group.todos),
      ["tomorrow", "day-7"],
    ],
  ])("%s lists only what belongs there", (_name, list, expected) => {
    expect(ids(list)).toEqual(expected);
  });

  it("next 7 days skips empty days and never shows today or day 8", () => {
    expect(nextSevenDays(todos, context).map((group) => group.date)).toEqual([
      "2026-12-17",
      "2026-12-23",
    ]);
  });

  it("all splits open and today's ticks from older ticks, newest done first", () => {
    const split = allSplit(
      [...todos, todo("done-long-ago", { completed_at: "2026-12-01T10:00:00Z" })],
      context,
    );
    expect(split.open.at(-1)?.id).toBe("done-today");
    expect(ids(split.done)).toEqual(["done-yesterday", "done-long-ago"]);
  });

  it("counts done to-dos per view and leaves the label empty for an empty view", () => {
    const counts = viewCounts(todos, context);
    expect(counts.today).toEqual({ done: 1, total: 4 });
    expect(countLabel(counts.today)).toBe("1/4");
    expect(countLabel(viewCounts([], context).upcoming)).toBe("");
    expect(counts.all).toEqual({ done: 2, total: 8 });
  });

  it("groups by day ascending with the undated last, keeping the order inside", () => {
    const groups = dateGroups([
      todo("b", { due_date: "2026-12-18", position: 2 }),
      todo("n", { due_date: null }),
      todo("a", { due_date: "2026-12-17" }),
      todo("c", { due_date: "2026-12-18", position: 1 }),
    ]);
    expect(groups.map((group) => [group.date, ids(group.todos)])).toEqual([
      ["2026-12-17", ["a"]],
      ["2026-12-18", ["b", "c"]],
      [null, ["n"]],
    ]);
  });
});

describe("the to-do order", () => {
  it("puts open first, then timed before untimed, priority, position and creation", () => {
    const sorted = sortTodos([
      todo("done", { completed_at: "2026-12-16T08:00:00Z", due_time: "07:00" }),
      todo("untimed"),
      todo("late-created", { priority: "high", position: 1, created_at: "2026-12-02T00:00:00Z" }),
      todo("early-created", { priority: "high", position: 1 }),
      todo("low", { priority: "low", due_time: "09:00" }),
      todo("high-later-position", { priority: "high", position: 5, due_time: "09:00" }),
      todo("normal", { due_time: "09:00" }),
      todo("undated", { due_date: null }),
      todo("earlier-day", { due_date: "2026-12-15" }),
    ]);
    expect(ids(sorted)).toEqual([
      "earlier-day",
      "high-later-position",
      "normal",
      "low",
      "early-created",
      "late-created",
      "untimed",
      "undated",
      "done",
    ]);
  });
});

describe("overdue and due labels", () => {
  const words: LabelWords = {
    since: (day) => `since ${day}`,
    yesterday: "yesterday",
    today: "Today",
    tomorrow: "Tomorrow",
  };
  const label = (item: Todo, locale = "en-GB") =>
    dueLabel(item, { today, now: "10:30", locale, words });

  it.each([
    ["three days ago", todo("x", { due_date: "2026-12-13" }), true, "since Sunday"],
    [
      "yesterday",
      todo("x", { due_date: "2026-12-15", due_time: "08:00" }),
      true,
      "since yesterday",
    ],
    ["today, time past", todo("x", { due_time: "09:15" }), true, "09:15"],
    ["today, time later", todo("x", { due_time: "18:00" }), false, "18:00"],
    ["today, no time", todo("x"), false, ""],
    [
      "earlier but done",
      todo("x", { due_date: "2026-12-13", completed_at: "2026-12-16T08:00:00Z" }),
      false,
      "",
    ],
    ["earlier appointment", todo("x", { due_date: "2026-12-13", kind: "appointment" }), false, ""],
    ["undated", todo("x", { due_date: null }), false, ""],
  ])("%s", (_name, item, overdue, text) => {
    expect(isOverdue(item, today, "10:30")).toBe(overdue);
    expect(label(item)).toBe(text);
  });

  it("names the weekday and the time in the interface language", () => {
    expect(label(todo("x", { due_date: "2026-12-14" }), "de")).toBe("since Montag");
    expect(label(todo("x", { due_time: "18:00" }), "en-US")).toMatch(/^6:00\sPM$/);
  });

  it("heads days as today, tomorrow or the weekday with day and month", () => {
    expect(dayHeading(today, today, "en-GB", words)).toBe("Today · 16 Dec");
    expect(dayHeading("2026-12-17", today, "en-GB", words)).toBe("Tomorrow · 17 Dec");
    expect(dayHeading("2026-12-18", today, "en-GB", words)).toBe("Friday · 18 Dec");
  });
});

describe("the local change of a queued write", () => {
  const now = "2026-12-16T10:00:00.000Z";

  it("appends a new to-do at the end with normal priority on the first list", () => {
    const next = applyCreate(board([todo("a"), todo("b")]), "new", { title: "  Buy milk " }, now);
    expect(next.todos.at(-1)).toMatchObject({
      id: "new",
      title: "Buy milk",
      position: 2,
      priority: "normal",
      kind: "todo",
      list_id: "inbox",
      due_date: null,
      completed_at: null,
      created_at: now,
    });
    expect(next.steps).toHaveLength(2);
  });

  it("clears time and reminder with the day, and ticks without moving an earlier tick", () => {
    const start = board([
      todo("a", { due_time: "09:00", remind_before: 15 }),
      todo("b", { completed_at: "2026-12-16T08:00:00Z", updated_at: "x" }),
    ]);
    const cleared = applyUpdate(start, "a", { due_date: null }, now);
    expect(cleared.todos[0]).toMatchObject({ due_date: null, due_time: null, remind_before: null });
    expect(applyUpdate(start, "a", { due_time: null }, now).todos[0]?.remind_before).toBeNull();
    expect(applyUpdate(start, "a", { completed: true }, now).todos[0]?.completed_at).toBe(now);
    const again = applyUpdate(start, "b", { completed: true }, now).todos[1];
    expect(again).toMatchObject({ completed_at: "2026-12-16T08:00:00Z", updated_at: "x" });
    expect(again).not.toHaveProperty("completed");
    expect(applyUpdate(start, "b", { completed: false }, now).todos[1]?.completed_at).toBeNull();
  });

  it("removes a deleted to-do with its steps and leaves the rest", () => {
    const next = applyDelete(board([todo("a"), todo("b")]), "a");
    expect(ids(next.todos)).toEqual(["b"]);
    expect(next.steps.map((step) => step.id)).toEqual(["s2"]);
    expect(next.day).toEqual({ energy: null });
  });
});

// The same table the service's tests read: a queued change shows what the
// service will store.
describe("the to-do rules shared with the service", () => {
  it("has the service's limits", () => {
    expect({ title: titleLimit, note: noteLimit }).toEqual(rules.limits);
  });

  it.each(rules.apply)(
    "a queued change: $name",
    ({ todo: fields, changes, now, expect: after }) => {
      const before = board([todo("a", { due_date: null, ...(fields as Partial<Todo>) })]);
      const changed = applyUpdate(before, "a", changes as TodoChanges, now).todos[0];
      expect(changed).toMatchObject(after);
    },
  );
});
