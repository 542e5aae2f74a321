// The change each write makes to the cached library, and the rows a write
// that waits in the queue stands in with until the service answers.
import type { PlanMinutes } from "../../pomodoro-timer/model/timer";
import {
  pendingSortOrder,
  type Area,
  type AreaIcon,
  type Exam,
  type ExamBody,
  type KnowledgeStatus,
  type Library,
  type StudySession,
  type Task,
  type Topic,
} from "./types";

function upsert<T extends { id: string }>(list: readonly T[], row: T): T[] {
  return list.some((item) => item.id === row.id)
    ? list.map((item) => (item.id === row.id ? row : item))
    : [...list, row];
}

export function localArea(
  known: Area | undefined,
  id: string,
  body: { name: string; icon: AreaIcon | null },
  now: string,
): Area {
  return {
    sort_order: pendingSortOrder,
    created_at: now,
    ...known,
    id,
    ...body,
    updated_at: now,
  };
}

export function localTopic(
  known: Topic | undefined,
  id: string,
  body: { area_id: string; name: string },
  now: string,
): Topic {
  return {
    status: "not_started",
    sort_order: pendingSortOrder,
    total_seconds: 0,
    tasks_total: 0,
    tasks_done: 0,
    last_worked_at: now,
    created_at: now,
    ...known,
    id,
    ...body,
    updated_at: now,
  };
}

export function localTask(
  known: Task | undefined,
  id: string,
  body: { topic_id: string; title: string; done: boolean },
  now: string,
): Task {
  const base: Task = known ?? {
    id,
    ...body,
    done_at: null,
    sort_order: pendingSortOrder,
    created_at: now,
    updated_at: now,
  };
  return {
    ...base,
    ...body,
    done_at: body.done ? (base.done_at ?? now) : null,
    updated_at: now,
  };
}

export function localExam(known: Exam | undefined, id: string, body: ExamBody, now: string): Exam {
  return { created_at: known?.created_at ?? now, ...body, id, updated_at: now };
}

export const withArea = (library: Library, area: Area): Library => ({
  ...library,
  areas: upsert(library.areas, area),
});

export const withTopic = (library: Library, topic: Topic): Library => ({
  ...library,
  topics: upsert(library.topics, topic),
});

export const withExam = (exams: readonly Exam[], exam: Exam): Exam[] => upsert(exams, exam);

export function withoutArea(library: Library, areaId: string): Library {
  return {
    ...library,
    areas: library.areas.filter((area) => area.id !== areaId),
    topics: library.topics.filter((topic) => topic.area_id !== areaId),
  };
}

export function withoutTopic(library: Library, topicId: string): Library {
  return { ...library, topics: library.topics.filter((topic) => topic.id !== topicId) };
}

function changeTopic(library: Library, topicId: string, change: (topic: Topic) => Topic): Library {
  return {
    ...library,
    topics: library.topics.map((topic) => (topic.id === topicId ? change(topic) : topic)),
  };
}

export const withStatus = (library: Library, topicId: string, status: KnowledgeStatus) =>
  changeTopic(library, topicId, (topic) => ({ ...topic, status }));

export const withCounts = (
  library: Library,
  topicId: string,
  counts: { tasks_total: number; tasks_done: number },
) => changeTopic(library, topicId, (topic) => ({ ...topic, ...counts }));

export const withAddedSeconds = (library: Library, topicId: string, seconds: number) =>
  changeTopic(library, topicId, (topic) => ({
    ...topic,
    total_seconds: topic.total_seconds + seconds,
  }));

/**
 * The open session after a write: an ended one leaves the library, any other
 * takes its place. A plan is remembered for the next start.
 */
export function withSession(library: Library, session: StudySession): Library {
  if (session.state === "ended") {
    return library.open_session?.id === session.id ? { ...library, open_session: null } : library;
  }
  return { ...library, open_session: session };
}

export function withLastPlan(library: Library, plan: PlanMinutes | null): Library {
  return plan ? { ...library, last_plan: plan } : library;
}

export function withoutSession(library: Library, sessionId: string): Library {
  return library.open_session?.id === sessionId ? { ...library, open_session: null } : library;
}
