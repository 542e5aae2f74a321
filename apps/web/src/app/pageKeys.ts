export type PageKey =
  | "dashboard"
  | "settings"
  | "support"
  | "about"
  | "habitTracker"
  | "budgetPlanner"
  | "studyDesk"
  | "pomodoroTimer"
  | "littleWins"
  | "memoryShelf"
  | "studyLog"
  | "burnIt"
  | "todo"
  | "cornellNotes"
  | "pocket"
  | "gifts"
  | "fallback";

const prefixes: readonly (readonly [string, PageKey])[] = [
  ["/settings", "settings"],
  ["/support", "support"],
  ["/about", "about"],
  ["/tools/habit-tracker", "habitTracker"],
  ["/tools/budget-planner", "budgetPlanner"],
  ["/tools/study-desk", "studyDesk"],
  ["/tools/pomodoro-timer", "pomodoroTimer"],
  ["/tools/little-wins", "littleWins"],
  ["/tools/memory-shelf", "memoryShelf"],
  ["/tools/study-log", "studyLog"],
  ["/tools/burn-it", "burnIt"],
  ["/tools/todo", "todo"],
  ["/tools/cornell-notes", "cornellNotes"],
  ["/pocket", "pocket"],
  ["/tools/gifts", "gifts"],
];

export function pageKeyOf(pathname: string): PageKey {
  const path = pathname.replace(/\/+$/, "") || "/";
  if (path === "/") return "dashboard";
  for (const [prefix, key] of prefixes) {
    if (path === prefix || path.startsWith(`${prefix}/`)) return key;
  }
  return "fallback";
}

export type ContentWidth = "full" | "wide" | "standard";

export function contentWidthOf(key: PageKey): ContentWidth {
  if (key === "dashboard" || key === "habitTracker") return "full";
  if (key === "budgetPlanner" || key === "studyDesk") return "wide";
  return "standard";
}

/** Whether a navigation entry is the current page: its own path, or a page below it (`/` only for itself). */
export function isCurrentEntry(pathname: string, target: string): boolean {
  const path = pathname.replace(/\/+$/, "") || "/";
  if (target === "/") return path === "/";
  return path === target || path.startsWith(`${target}/`);
}
