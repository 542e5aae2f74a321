// What the page shows of the board, and in which order. Plain functions of
// the board, today's date and the current time of day, so the floating window
// and the dashboard read the same lists.
import { addDays, localDateOfInstant } from "../../../core/time/localDate";
import type { Todo, TodoBoard, TodoView } from "./types";

/**
 * Only plain to-dos; an undated one stands on today, except an undated
 * study-linked one, which belongs to the study desk alone.
 */
export function selectTodos(board: TodoBoard): Todo[] {
  const selected: Todo[] = [];
  for (const todo of board.todos) {
    if (todo.kind !== "todo") continue;
    if (todo.due_date === null) {
      if (todo.study) continue;
      selected.push({ ...todo, due_date: board.today });
    } else {
      selected.push(todo);
    }
  }
  return selected;
}

export function isOpen(todo: Todo): boolean {
  return todo.completed_at === null;
}

/** The calendar day a to-do was ticked off, in the device's zone. */
export function completionDay(todo: Todo, deviceZone: string): string | null {
  if (todo.completed_at === null) return null;
  try {
    return localDateOfInstant(todo.completed_at, deviceZone);
  } catch {
    return null;
  }
}

/** Open, or ticked off on that day: a tick stays in place until the day changes. */
export function isVisibleOn(todo: Todo, day: string, deviceZone: string): boolean {
  return isOpen(todo) || completionDay(todo, deviceZone) === day;
}

/** `now` is the current HH:MM in the account's zone. */
export function isOverdue(todo: Todo, today: string, now: string): boolean {
  if (!isOpen(todo) || todo.due_date === null) return false;
  if (todo.kind !== "todo" && todo.kind !== "reminder") return false;
  if (todo.due_date < today) return true;
  return todo.due_date === today && todo.due_time !== null && todo.due_time < now;
}

const priorityRank: Record<string, number> = { high: 0, normal: 1, low: 2 };

function sortKey(todo: Todo): string {
  if (todo.due_date === null) return "9999-99-99";
  return `${todo.due_date} ${todo.due_time ?? "99:99"}`;
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export function compareTodos(a: Todo, b: Todo): number {
  const open = Number(isOpen(b)) - Number(isOpen(a));
  if (open !== 0) return open;
  const key = compareText(sortKey(a), sortKey(b));
  if (key !== 0) return key;
  const priority = (priorityRank[a.priority] ?? 1) - (priorityRank[b.priority] ?? 1);
  if (priority !== 0) return priority;
  if (a.position !== b.position) return a.position - b.position;
  return compareText(a.created_at, b.created_at);
}

export function sortTodos(todos: readonly Todo[]): Todo[] {
  return [...todos].sort(compareTodos);
}

export interface ReadContext {
  today: string;
  /** The device's time zone, for the day a to-do was ticked off. */
  deviceZone: string;
}

export function todayList(todos: readonly Todo[], { today, deviceZone }: ReadContext): Todo[] {
  return sortTodos(
    todos.filter(
      (todo) =>
        isVisibleOn(todo, today, deviceZone) &&
        (todo.focus_date === today ||
          todo.due_date === today ||
          ((todo.kind === "todo" || todo.kind === "reminder") &&
            todo.due_date !== null &&
            todo.due_date < today)),
    ),
  );
}

function dueOn(todos: readonly Todo[], date: string, { today, deviceZone }: ReadContext): Todo[] {
  return sortTodos(
    todos.filter((todo) => todo.due_date === date && isVisibleOn(todo, today, deviceZone)),
  );
}

export function tomorrowList(todos: readonly Todo[], context: ReadContext): Todo[] {
  return dueOn(todos, addDays(context.today, 1), context);
}

export interface DateGroup {
  date: string | null;
  todos: Todo[];
}

/** Today + 1 to today + 7, each day that has a to-do. */
export function nextSevenDays(todos: readonly Todo[], context: ReadContext): DateGroup[] {
  const groups: DateGroup[] = [];
  for (let n = 1; n <= 7; n += 1) {
    const date = addDays(context.today, n);
    const day = dueOn(todos, date, context);
    if (day.length > 0) groups.push({ date, todos: day });
  }
  return groups;
}

export interface AllSplit {
  open: Todo[];
  done: Todo[];
}

export function allSplit(todos: readonly Todo[], { today, deviceZone }: ReadContext): AllSplit {
  const open: Todo[] = [];
  const done: Todo[] = [];
  for (const todo of todos) {
    (isVisibleOn(todo, today, deviceZone) ? open : done).push(todo);
  }
  done.sort((a, b) => compareText(b.completed_at ?? "", a.completed_at ?? ""));
  return { open: sortTodos(open), done };
}

/** Groups a sorted list by day, days ascending and the undated last; order inside kept. */
export function dateGroups(todos: readonly Todo[]): DateGroup[] {
  const byDate = new Map<string | null, Todo[]>();
  for (const todo of todos) {
    const group = byDate.get(todo.due_date);
    if (group) group.push(todo);
    else byDate.set(todo.due_date, [todo]);
  }
  return [...byDate.entries()]
    .sort(([a], [b]) => (a === null ? 1 : b === null ? -1 : compareText(a, b)))
    .map(([date, group]) => ({ date, todos: group }));
}

export interface ViewCount {
  done: number;
  total: number;
}

function countOf(todos: readonly Todo[]): ViewCount {
  return { done: todos.filter((todo) => !isOpen(todo)).length, total: todos.length };
}

export function viewCounts(
  todos: readonly Todo[],
  context: ReadContext,
): Record<TodoView, ViewCount> {
  return {
    today: countOf(todayList(todos, context)),
    tomorrow: countOf(tomorrowList(todos, context)),
    upcoming: countOf(nextSevenDays(todos, context).flatMap((group) => group.todos)),
    all: countOf(todos),
  };
}

export function countLabel({ done, total }: ViewCount): string {
  return total === 0 ? "" : `${done}/${total}`;
}
