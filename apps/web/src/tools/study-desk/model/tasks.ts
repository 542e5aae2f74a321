// A topic's to-dos: the open ones first, each group in the service's order,
// and the counts the library shows beside the topic.
import type { Task, TopicDetail } from "./types";

export function tasksInOrder(tasks: readonly Task[]): Task[] {
  return [...tasks].sort((a, b) => Number(a.done) - Number(b.done) || a.sort_order - b.sort_order);
}

export function taskCounts(tasks: readonly Task[]) {
  return { tasks_total: tasks.length, tasks_done: tasks.filter((task) => task.done).length };
}

/** The title a rename keeps: the trimmed text, or null when nothing changes. */
export function renamedTitle(task: Pick<Task, "title">, text: string): string | null {
  const title = text.trim();
  return title && title !== task.title ? title : null;
}

export function withTask(detail: TopicDetail, task: Task): TopicDetail {
  const known = detail.tasks.some((t) => t.id === task.id);
  const tasks = known
    ? detail.tasks.map((t) => (t.id === task.id ? task : t))
    : [...detail.tasks, task];
  return { ...detail, tasks, ...taskCounts(tasks) };
}

export function withoutTask(detail: TopicDetail, taskId: string): TopicDetail {
  const tasks = detail.tasks.filter((t) => t.id !== taskId);
  return { ...detail, tasks, ...taskCounts(tasks) };
}
