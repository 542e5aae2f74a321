// The change a queued write makes to the cached board, so the page shows it
// at once. Everything the page does not show rides along untouched.
import type { Todo, TodoBoard, TodoKind, TodoPriority } from "./types";

export interface CreateTodoInput {
  title: string;
  kind?: TodoKind;
  list_id?: string | null;
  due_date?: string | null;
  due_time?: string | null;
  remind_before?: number | null;
  priority?: TodoPriority;
}

export interface TodoChanges {
  title?: string;
  note?: string | null;
  priority?: TodoPriority;
  due_date?: string | null;
  due_time?: string | null;
  remind_before?: number | null;
  completed?: boolean;
}

export const titleLimit = 200;
export const noteLimit = 2000;

export function createTodoBody(input: CreateTodoInput): Record<string, unknown> {
  const body: Record<string, unknown> = { title: input.title.trim() };
  for (const key of [
    "kind",
    "list_id",
    "due_date",
    "due_time",
    "remind_before",
    "priority",
  ] as const) {
    if (input[key] !== undefined && input[key] !== null) body[key] = input[key];
  }
  return body;
}

export function applyCreate(
  board: TodoBoard,
  id: string,
  input: CreateTodoInput,
  now: string,
): TodoBoard {
  const todo: Todo = {
    id,
    list_id: input.list_id ?? board.lists[0]?.id ?? "",
    kind: input.kind ?? "todo",
    title: input.title.trim(),
    note: null,
    priority: input.priority ?? "normal",
    due_date: input.due_date ?? null,
    due_time: input.due_time ?? null,
    remind_before: input.remind_before ?? null,
    focus_date: null,
    position: board.todos.length,
    completed_at: null,
    created_at: now,
    study: null,
  };
  return { ...board, todos: [...board.todos, todo] };
}

export function applyUpdate(
  board: TodoBoard,
  id: string,
  changes: TodoChanges,
  now: string,
): TodoBoard {
  return {
    ...board,
    todos: board.todos.map((todo) => {
      if (todo.id !== id) return todo;
      const { completed, ...fields } = changes;
      const next: Todo = { ...todo, ...fields };
      // The service stores the title without its outer spaces and a blank note as none.
      if (changes.title !== undefined) next.title = changes.title.trim();
      if (changes.note !== undefined && !changes.note?.trim()) next.note = null;
      if (changes.due_date === null) next.due_time = null;
      if (next.due_time === null) next.remind_before = null;
      if (completed === true) next.completed_at = todo.completed_at ?? now;
      if (completed === false) next.completed_at = null;
      return next;
    }),
  };
}

export function applyDelete(board: TodoBoard, id: string): TodoBoard {
  return {
    ...board,
    todos: board.todos.filter((todo) => todo.id !== id),
    steps: board.steps.filter((step) => step.todo_id !== id),
  };
}
