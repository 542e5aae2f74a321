// The dashboard's layout rules and how changed rows are laid over a cached
// dashboard: one record holding its widgets, placed on a grid of columns.
import type { ChangeRow, ChangesByTable } from "../core/sync/feed";
import { isDeletedRow, isObject, sameId, type Item } from "../core/sync/mergeRules";
import type { FeedDocument } from "../tools/declaration";

export const dashboardColumns = 24;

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

/** The cached dashboards and the feed's dashboard and widget rows. */
export const dashboardDocument: FeedDocument = {
  tables: ["dashboards", "dashboard_widgets"],
  queryKey: ["dashboard", "board"],
  merge: (data: unknown, changes: ChangesByTable) =>
    isCachedDashboard(data)
      ? mergeDashboard(data, changes.dashboards ?? [], changes.dashboard_widgets ?? [])
      : data,
};
