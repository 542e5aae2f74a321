import { must } from "../outbox/must.testing";
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { mergeChangesIntoCache } from "./cacheMerge";
import { isValidLayout } from "../../dashboard/layout";
import { mergeRowsIntoList } from "./mergeRules";

const at = "2026-12-01T09:00:00Z";
const later = "2026-12-01T10:00:00Z";

function transaction(id: string, amount: number) {
  return { id, amount_cents: amount, note: `t${id}`, updated_at: at };
}

function cacheWith(key: unknown[], data: unknown) {
  const queryClient = new QueryClient();
  queryClient.setQueryData(key, data);
  const query = () => must(queryClient.getQueryCache().find({ queryKey: key, exact: true }));
  return { queryClient, query };
}

describe("list merge", () => {
  const key = ["finance", "transactions", { month: "2026-12" }];
  const list = [transaction("1", 100), transaction("2", 200)];

  it.each([
    {
      name: "a changed row is patched in place, keeping only the item's fields",
      rows: [{ ...transaction("2", 250), category_id: "c", deleted_at: null }],
      data: [transaction("1", 100), { ...transaction("2", 250) }],
      reload: false,
    },
    {
      name: "a deleted row leaves the list without a reload",
      rows: [{ ...transaction("1", 100), deleted_at: later }],
      data: [transaction("2", 200)],
      reload: false,
    },
    {
      name: "a new row reloads the list; a deletion in the same changes still applies at once",
      rows: [transaction("3", 300), { id: "2", updated_at: later, deleted_at: later }],
      data: [transaction("1", 100)],
      reload: true,
    },
    {
      name: "a row lacking a field the item has reloads the list",
      rows: [{ id: "1", amount_cents: 5, updated_at: later }],
      data: list,
      reload: true,
    },
  ])("$name", async ({ rows, data, reload }) => {
    const { queryClient, query } = cacheWith(key, list);
    await mergeChangesIntoCache(queryClient, { finance_transactions: rows });
    expect(query().state.data).toEqual(data);
    expect(query().state.isInvalidated).toBe(reload);
  });

  it("reloads data it cannot patch and leaves tables it does not know alone", async () => {
    const { queryClient, query } = cacheWith(["habits", "list"], { habits: [] });
    const other = cacheWith(["todo"], [{ id: "x", title: "old" }]);
    await mergeChangesIntoCache(queryClient, { habits: [{ id: "h", updated_at: at }] });
    await mergeChangesIntoCache(other.queryClient, {
      gift_ideas: [{ id: "x", title: "new", updated_at: at }],
    });
    expect(query().state.isInvalidated).toBe(true);
    expect(other.query().state).toMatchObject({
      isInvalidated: false,
      data: [{ id: "x", title: "old" }],
    });
  });

  it.each(["todo_lists", "todos", "todo_steps", "todo_days"])(
    "loads the to-do board again for a row of %s",
    async (table) => {
      const board = { today: "2026-12-01", lists: [], todos: [], steps: [], day: null };
      const { queryClient, query } = cacheWith(["todo"], board);
      await mergeChangesIntoCache(queryClient, { [table]: [{ id: "x", updated_at: at }] });
      expect(query().state).toMatchObject({ isInvalidated: true, data: board });
    },
  );

  it("keeps the same list when nothing applies", () => {
    expect(mergeRowsIntoList([{ id: 1 }], [])).toEqual({ kind: "merged", data: [{ id: 1 }] });
    expect(mergeRowsIntoList([{ name: "no id" }], [{ id: 1 }])).toMatchObject({ kind: "refetch" });
  });
});

describe("dashboard merge", () => {
  const widget = (id: string, x: number, y: number, w = 6, h = 4) => ({
    id,
    dashboard_id: "d1",
    widget_type: "habits",
    x,
    y,
    w,
    h,
    theme_override: null,
    settings: {},
    created_at: at,
    updated_at: at,
    deleted_at: null,
  });
  const board = {
    id: "d1",
    name: "Home",
    is_default: true,
    updated_at: at,
    widgets: [widget("a", 0, 0), widget("b", 6, 0)],
  };
  const key = ["dashboard", "board", "d1"];

  it("lays dashboard and widget rows over the cached board, in reading order", async () => {
    const { queryClient, query } = cacheWith(key, board);
    await mergeChangesIntoCache(queryClient, {
      dashboards: [{ id: "d1", name: "Morning", updated_at: later }],
      dashboard_widgets: [{ ...widget("a", 0, 4), extra: 1 }, widget("z", 0, 0, 1, 1)],
    });
    expect(query().state.isInvalidated).toBe(true);

    const clean = cacheWith(key, board);
    await mergeChangesIntoCache(clean.queryClient, {
      dashboards: [{ id: "d1", name: "Morning", updated_at: later }],
      dashboard_widgets: [
        { ...widget("a", 0, 4), extra: 1 },
        { ...widget("b", 6, 0), deleted_at: later },
      ],
    });
    expect(clean.query().state).toMatchObject({
      isInvalidated: false,
      data: { name: "Morning", is_default: true, updated_at: later, widgets: [widget("a", 0, 4)] },
    });
  });

  it.each([
    ["overlaps another widget", { dashboard_widgets: [widget("b", 3, 2)] }],
    ["runs past the 24th column", { dashboard_widgets: [widget("b", 20, 0)] }],
    [
      "lacks a widget field",
      { dashboard_widgets: [{ id: "b", dashboard_id: "d1", x: 12, y: 0, w: 6, h: 4 }] },
    ],
    [
      "is the board's own deletion",
      { dashboards: [{ id: "d1", updated_at: later, deleted_at: later }] },
    ],
  ])("reloads instead of showing a broken board when a row %s", async (_name, changes) => {
    const { queryClient, query } = cacheWith(key, board);
    await mergeChangesIntoCache(queryClient, changes);
    expect(query().state).toMatchObject({ isInvalidated: true, data: board });
  });

  it("ignores widgets of another dashboard", async () => {
    const { queryClient, query } = cacheWith(key, board);
    await mergeChangesIntoCache(queryClient, {
      dashboard_widgets: [{ ...widget("q", 0, 0), dashboard_id: "d2" }],
    });
    expect(query().state).toMatchObject({ isInvalidated: false, data: board });
  });

  it.each([
    [[{ x: 0, y: 0, w: 24, h: 1 }], true],
    [
      [
        { x: 0, y: 0, w: 12, h: 2 },
        { x: 12, y: 0, w: 12, h: 2 },
        { x: 0, y: 2, w: 24, h: 1e9 },
      ],
      true,
    ],
    [[{ x: -1, y: 0, w: 2, h: 1 }], false],
    [[{ x: 0, y: 0, w: Number.NaN, h: 1 }], false],
    [[{ x: "0", y: 0, w: 2, h: 1 }], false],
    [
      [
        { x: 0, y: 0, w: 2, h: 2 },
        { x: 1, y: 1, w: 2, h: 2 },
      ],
      false,
    ],
  ])("layout %j valid: %s", (widgets, valid) => {
    expect(isValidLayout(widgets)).toBe(valid);
  });
});
