// The floating to-do window's views: the four date views and one per study
// topic that has to-dos, named `study:` and the topic's id.
import { isOpen, sortTodos } from "../model/rules";
import type { Todo, TodoView } from "../model/types";
import { todoViews } from "../model/types";

export type FloatTodoView = TodoView | `study:${string}`;

/** A stored or passed topic as a view; anything unknown starts on today. */
export function parseFloatView(value: string | null | undefined): FloatTodoView {
  if (value && (todoViews as readonly string[]).includes(value)) return value as TodoView;
  if (value?.startsWith("study:") && value.length > "study:".length) {
    return value as `study:${string}`;
  }
  return "today";
}

export interface StudyTopicEntry {
  view: `study:${string}`;
  name: string;
  open: number;
}

/** One entry per study topic with to-dos, by name. */
export function studyTopics(todos: readonly Todo[]): StudyTopicEntry[] {
  const byTopic = new Map<string, StudyTopicEntry>();
  for (const todo of todos) {
    if (!todo.study) continue;
    const view = `study:${todo.study.topic_id}` as const;
    const entry = byTopic.get(view) ?? { view, name: todo.study.topic_name, open: 0 };
    if (isOpen(todo)) entry.open += 1;
    byTopic.set(view, entry);
  }
  return [...byTopic.values()].sort((a, b) => a.name.localeCompare(b.name));
}

/** The open to-dos of one study topic; a topic that is gone has none. */
export function topicTodos(todos: readonly Todo[], view: `study:${string}`): Todo[] {
  const topicId = view.slice("study:".length);
  return sortTodos(todos.filter((todo) => todo.study?.topic_id === topicId && isOpen(todo)));
}
