// How changed rows are laid over cached query data. Pure: every function
// takes the cached value and the rows and says what the cache should hold,
// or that it cannot tell and the query must load again.
import type { ChangeRow } from "./feed";

export const dashboardColumns = 24;

type Item = Record<string, unknown>;

function isObject(value: unknown): value is Item {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function isDeletedRow(row: ChangeRow): boolean {
  const deletedAt = row.deleted_at;
  return deletedAt !== null && deletedAt !== undefined && deletedAt !== "";
}

function sameId(a: unknown, b: unknown): boolean {
  return a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b);
}

/** A list whose every element is an object with an id: the shape rows can be merged into. */
export function isMergeableList(data: unknown): data is Item[] {
  return Array.isArray(data) && data.every((item) => isObject(item) && "id" in item);
}

export type ListMerge = { kind: "merged"; data: Item[] } | { kind: "refetch"; data: unknown };

/**
 * Patches a cached list: deleted rows leave it, changed rows replace exactly
 * the fields the item already has. A row the list does not hold, or one that
 * lacks a field, means the list cannot be patched; the deletions still apply
 * so a removed item never lingers until the refetch arrives.
 */
export function mergeRowsIntoList(data: unknown, rows: readonly ChangeRow[]): ListMerge {
  if (!isMergeableList(data)) return { kind: "refetch", data };
  const deleted = rows.filter(isDeletedRow);
  const withoutDeleted = deleted.length
    ? data.filter((item) => !deleted.some((row) => sameId(row.id, item.id)))
    : data;
  const index = new Map<string, number>();
  withoutDeleted.forEach((item, position) => index.set(String(item.id), position));
  const next = withoutDeleted.slice();
  for (const row of rows) {
    if (isDeletedRow(row)) continue;
    const position =
      row.id === undefined || row.id === null ? undefined : index.get(String(row.id));
    const item = position === undefined ? undefined : next[position];
    if (position === undefined || !item) return { kind: "refetch", data: withoutDeleted };
    const fields = Object.keys(item);
    if (!fields.every((field) => field in row)) return { kind: "refetch", data: withoutDeleted };
    next[position] = Object.fromEntries(fields.map((field) => [field, row[field]]));
  }
  return { kind: "merged", data: next };
}

export const widgetFields = [
  "id",
  "dashboard_id",
  "widget_type",
  "x",
  "y",
  "w",
  "h",
  "theme_override",
  "settings",
  "created_at",
  "updated_at",
  "deleted_at",
] as const;

export interface CachedDashboard extends Item {
  id: string;
  widgets: Item[];
}

export function isCachedDashboard(data: unknown): data is CachedDashboard {
  return (
    isObject(data) &&
    typeof data.id === "string" &&
    Array.isArray(data.widgets) &&
    data.widgets.every((widget) => isObject(widget) && "id" in widget)
  );
}

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

function boxOf(widget: Item): Box | undefined {
  const { x, y, w, h } = widget;
  const numbers = [x, y, w, h];
  if (!numbers.every((value) => typeof value === "number" && Number.isFinite(value))) {
    return undefined;
  }
  return { x: x as number, y: y as number, w: w as number, h: h as number };
}

/** Every widget inside the grid's columns, none covering a cell another covers. */
export function isValidLayout(widgets: readonly Item[], columns = dashboardColumns): boolean {
  const boxes: Box[] = [];
  for (const widget of widgets) {
    const box = boxOf(widget);
    if (!box || box.x < 0 || box.y < 0 || box.x + box.w > columns) return false;
    boxes.push(box);
  }
  // Rectangles rather than cells: a huge height must not cost a huge loop.
  for (let i = 0; i < boxes.length; i += 1) {
    for (let j = i + 1; j < boxes.length; j += 1) {
      const a = boxes[i] as Box;
      const b = boxes[j] as Box;
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) return false;
    }
  }
  return true;
}

/** The dashboard with the rows laid over, or undefined when it must load again. */
export function mergeDashboard(
  dashboard: CachedDashboard,
  dashboardRows: readonly ChangeRow[],
  widgetRows: readonly ChangeRow[],
): CachedDashboard | undefined {
  let next: CachedDashboard = { ...dashboard };
  for (const row of dashboardRows) {
    if (!sameId(row.id, dashboard.id)) continue;
    if (isDeletedRow(row)) return undefined;
    for (const field of ["name", "is_default", "updated_at"] as const) {
      if (field in row) next = { ...next, [field]: row[field] };
    }
  }
  let widgets = dashboard.widgets.slice();
  for (const row of widgetRows) {
    if (row.dashboard_id !== undefined && !sameId(row.dashboard_id, dashboard.id)) continue;
    const position = widgets.findIndex((widget) => sameId(widget.id, row.id));
    if (isDeletedRow(row)) {
      if (position >= 0) widgets = widgets.filter((_, index) => index !== position);
      continue;
    }
    if (position < 0 || !widgetFields.every((field) => field in row)) return undefined;
    widgets[position] = Object.fromEntries(widgetFields.map((field) => [field, row[field]]));
  }
  widgets.sort((a, b) => {
    const ay = Number(a.y);
    const by = Number(b.y);
    return ay !== by ? ay - by : Number(a.x) - Number(b.x);
  });
  if (!isValidLayout(widgets)) return undefined;
  return { ...next, widgets };
}
