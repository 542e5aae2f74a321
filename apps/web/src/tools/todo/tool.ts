import type { ToolDeclaration } from "../declaration";

export const todoTool = {
  id: "todo",
  routes: [
    {
      path: "/tools/todo",
      page: () => import("./TodoPage").then((module) => ({ default: module.TodoPage })),
    },
  ],
  page: { key: "todo", prefix: "/tools/todo", width: "standard" },
  namespace: { name: "todo", atStart: false },
  queryRoot: "todo",
  servicePaths: ["/todo"],
  ping: "qm.todo.ping",
  // The board is one record holding every list, to-do, step and day: any row loads it again.
  feed: [
    { table: "todo_lists", merge: "reload", queryKeys: [["todo"]] },
    { table: "todos", merge: "reload", queryKeys: [["todo"]] },
    { table: "todo_steps", merge: "reload", queryKeys: [["todo"]] },
    { table: "todo_days", merge: "reload", queryKeys: [["todo"]] },
  ],
  errorCodes: [
    "todo_deleted",
    "todo_last_list",
    "todo_focus_full",
    "todo_steps_full",
    "todo_time_without_day",
    "todo_reminder_without_time",
    "todo_day_out_of_range",
    "todo_birthday_without_day",
    "todo_focus_only_todos",
  ],
  floats: [
    {
      path: "/todo",
      page: () =>
        import("./float/FloatTodoPage").then((module) => ({ default: module.FloatTodoPage })),
    },
  ],
} as const satisfies ToolDeclaration;
