import { choiceKey, withoutEmpty, type RawSearch } from "../../app/search";
import type { ToolDeclaration } from "../declaration";

export const habitShows = ["completed", "incomplete", "archived", "waiting"] as const;

export const habitSearch = (
  raw: RawSearch,
): { view?: "weekly-monthly"; show?: (typeof habitShows)[number] } =>
  withoutEmpty({
    view: choiceKey(raw.view, ["weekly-monthly"] as const),
    show: choiceKey(raw.show, habitShows),
  });

export const habitTrackerTool = {
  id: "habit-tracker",
  routes: [
    {
      path: "/tools/habit-tracker",
      search: habitSearch,
      page: () =>
        import("./HabitTrackerPage").then((module) => ({ default: module.HabitTrackerPage })),
    },
  ],
  page: { key: "habitTracker", prefix: "/tools/habit-tracker", width: "full" },
  namespace: { name: "habits", atStart: true },
  queryRoot: "habits",
  servicePaths: ["/habits"],
  feed: [
    { table: "habits", merge: "list", queryKeys: [["habits", "list"]] },
    // A habit carries its schedules and archive periods: their rows are no items of the list.
    { table: "habit_schedules", merge: "reload", queryKeys: [["habits", "list"]] },
    { table: "habit_archive_periods", merge: "reload", queryKeys: [["habits", "list"]] },
    { table: "habit_entries", merge: "list", queryKeys: [["habits", "entries"]] },
  ],
  errorCodes: ["entry_period_not_active", "entry_value_out_of_range"],
} as const satisfies ToolDeclaration;
