// The to-do board as the service sends it. Wire records keep their field names.

export type TodoKind = "todo" | "appointment" | "birthday" | "reminder";
export type TodoPriority = "high" | "normal" | "low";

export interface TodoList {
  id: string;
  name: string;
  position: number;
  color: string | null;
}

export interface TodoStudyLink {
  task_id: string;
  topic_id: string;
  topic_name: string;
}

export interface Todo {
  id: string;
  list_id: string;
  kind: TodoKind;
  title: string;
  note: string | null;
  priority: TodoPriority;
  due_date: string | null;
  due_time: string | null;
  remind_before: number | null;
  focus_date: string | null;
  position: number;
  completed_at: string | null;
  created_at: string;
  study: TodoStudyLink | null;
  // Rows carry more fields (updated_at, deleted_at, ...); a local change keeps them.
  [extra: string]: unknown;
}

export interface TodoStep {
  id: string;
  todo_id: string;
  title: string;
  position: number;
  completed_at: string | null;
  [extra: string]: unknown;
}

export interface TodoBoard {
  today: string;
  lists: TodoList[];
  todos: Todo[];
  steps: TodoStep[];
  /** The record of today; this page neither shows nor changes it. */
  day: unknown;
}

export type TodoView = "today" | "tomorrow" | "upcoming" | "all";

export const todoViews: readonly TodoView[] = ["today", "tomorrow", "upcoming", "all"];
