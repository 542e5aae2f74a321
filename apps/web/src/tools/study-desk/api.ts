// The study desk's reads and its fifteen writes. Every write changes the
// cache at once and goes through the shared write helper; a session write
// tells the other windows, and a task write has the to-do list read again
// because the service keeps a to-do linked to each task.
import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { api } from "../../core/api/api";
import { ApiError, isApiError } from "../../core/api/errors";
import type { QueryKeyPrefix } from "../../core/outbox/types";
import {
  localChange,
  type LocalChange,
  type Write,
  type WriteOutcome,
  type Writer,
} from "../../core/sync/write";
import { onPing } from "../../desktop/signals";
import { planInSeconds, type PlanMinutes } from "../pomodoro-timer/model/timer";
import { studyLogRoot } from "../study-log/api";
import {
  localArea,
  localExam,
  localTask,
  localTopic,
  withAddedSeconds,
  withArea,
  withCounts,
  withExam,
  withLastPlan,
  withoutArea,
  withoutSession,
  withoutTopic,
  withSession,
  withStatus,
  withTopic,
} from "./model/changes";
import {
  endedSession,
  pausedSession,
  resumedSession,
  stamp,
  startedSession,
} from "./model/session";
import { taskCounts, withoutTask, withTask } from "./model/tasks";
import type {
  Area,
  AreaIcon,
  Exam,
  ExamBody,
  KnowledgeStatus,
  Library,
  StudySession,
  Task,
  Topic,
  TopicDetail,
  WireSession,
  WorkspaceField,
} from "./model/types";

export const studyRoot = ["study"] as const;
export const libraryKey = ["study", "library"] as const;
export const examsKey = ["study", "exams"] as const;
export const topicKey = (id: string) => ["study", "topic", id] as const;
export const sessionPingKey = "qm.study.ping.session";
const todoKey = ["todo"] as const;

/** A library read while a session is open: its clock and the banner stay true. */
export const openSessionRefreshMs = 60_000;

async function read<T>(path: string): Promise<T> {
  const answer = await api.get<{ data?: T }>(path);
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

export async function fetchLibrary(): Promise<Library> {
  const library = await read<Omit<Library, "open_session"> & { open_session: WireSession | null }>(
    "/study/library",
  );
  const receivedAt = Date.now();
  return {
    ...library,
    open_session: library.open_session ? stamp(library.open_session, receivedAt) : null,
  };
}

export const fetchTopic = (id: string) => read<TopicDetail>(`/study/topics/${id}`);
export const fetchExams = () => read<Exam[]>("/study/exams");

/** The library; read again every minute only while a session is open. */
export function useLibrary() {
  return useQuery({
    queryKey: libraryKey,
    queryFn: fetchLibrary,
    refetchInterval: (query) => (query.state.data?.open_session ? openSessionRefreshMs : false),
  });
}

export function useTopicDetail(id: string) {
  return useQuery({
    queryKey: topicKey(id),
    queryFn: () => fetchTopic(id),
    retry: (count, error) => !(isApiError(error) && error.status === 404) && count < 2,
  });
}

export function useExams() {
  return useQuery({ queryKey: examsKey, queryFn: fetchExams });
}

/** Another window started, paused or ended a session: read the library again. */
export function useSessionPing() {
  const queryClient = useQueryClient();
  useEffect(
    () =>
      onPing(sessionPingKey, () => void queryClient.invalidateQueries({ queryKey: libraryKey })),
    [queryClient],
  );
}

export type StudyTexts = (key: string, values?: Record<string, unknown>) => string;

export interface StudyWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** The study namespace's texts: labels and notice titles. */
  texts: StudyTexts;
  /** The device's clock in milliseconds. */
  now: () => number;
  newId: () => string;
  /** Whether the device believes it is online: an ended session is read back then. */
  online: () => boolean;
}

const everything: readonly QueryKeyPrefix[] = [studyRoot, studyLogRoot];
const withTodo: readonly QueryKeyPrefix[] = [...everything, todoKey];

function answerOf<T>(outcome: WriteOutcome): T | undefined {
  if (!outcome.ok) return undefined;
  const result = outcome.results[0];
  if (!result || result.queued) return undefined;
  return (result.data as { data?: T } | undefined)?.data;
}

const iso = (ms: number) => new Date(ms).toISOString();

export function createStudyWrites(context: StudyWriteContext) {
  const { queryClient, texts } = context;
  const library = () => queryClient.getQueryData<Library>(libraryKey);
  const onLibrary = (change: (library: Library) => Library) =>
    localChange<Library>(libraryKey, change);
  const setLibrary = (change: (library: Library) => Library) =>
    queryClient.setQueryData<Library>(libraryKey, (data) => (data ? change(data) : data));
  const onDetail = (id: string, change: (detail: TopicDetail) => TopicDetail) =>
    localChange<TopicDetail>(topicKey(id), change);

  const write = (
    input: Omit<Write, "label" | "invalidate"> & {
      label: string;
      invalidate?: readonly QueryKeyPrefix[];
    },
  ) => context.write({ invalidate: everything, ...input });

  async function saveArea(id: string, body: { name: string; icon: AreaIcon | null }) {
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.area", { name: body.name }),
      requests: [{ method: "PUT", path: `/study/areas/${id}`, body }],
    });
    if (!outcome.ok) return outcome;
    const known = library()?.areas.find((area) => area.id === id);
    const row = answerOf<Area>(outcome) ?? localArea(known, id, body, iso(context.now()));
    setLibrary((data) => withArea(data, row));
    return outcome;
  }

  async function saveTopic(id: string, body: { area_id: string; name: string }) {
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.topic", { name: body.name }),
      requests: [{ method: "PUT", path: `/study/topics/${id}`, body }],
    });
    if (!outcome.ok) return outcome;
    const known = library()?.topics.find((topic) => topic.id === id);
    const row = answerOf<Topic>(outcome) ?? localTopic(known, id, body, iso(context.now()));
    setLibrary((data) => withTopic(data, row));
    // A new topic starts empty: its page opens at once, offline too.
    queryClient.setQueryData<TopicDetail>(topicKey(id), (detail) =>
      detail
        ? { ...detail, name: row.name, area_id: row.area_id }
        : known
          ? detail
          : { ...row, goal: "", known: "", unclear: "", next_time: "", tasks: [] },
    );
    return outcome;
  }

  async function deleteArea(id: string) {
    const topicIds = (library()?.topics ?? []).filter((t) => t.area_id === id).map((t) => t.id);
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.deleteArea"),
      requests: [{ method: "DELETE", path: `/study/areas/${id}`, body: null }],
      local: [onLibrary((data) => withoutArea(data, id))],
      ping: sessionPingKey,
    });
    if (outcome.ok) {
      for (const topicId of topicIds) queryClient.removeQueries({ queryKey: topicKey(topicId) });
      if (!outcome.queued) void queryClient.invalidateQueries({ queryKey: libraryKey });
    }
    return outcome;
  }

  async function deleteTopic(id: string) {
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.deleteTopic"),
      requests: [{ method: "DELETE", path: `/study/topics/${id}`, body: null }],
      local: [onLibrary((data) => withoutTopic(data, id))],
      ping: sessionPingKey,
    });
    if (outcome.ok) {
      queryClient.removeQueries({ queryKey: topicKey(id) });
      if (!outcome.queued) void queryClient.invalidateQueries({ queryKey: libraryKey });
    }
    return outcome;
  }

  function setTopicStatus(id: string, status: KnowledgeStatus) {
    return write({
      queryKey: studyRoot,
      label: texts("outbox.status"),
      requests: [{ method: "PATCH", path: `/study/topics/${id}`, body: { status } }],
      local: [
        onLibrary((data) => withStatus(data, id, status)),
        onDetail(id, (detail) => ({ ...detail, status })),
      ],
      failure: texts("status.title"),
    });
  }

  /** Answers the stored text, or the sent one when the write waits in the queue. */
  async function saveWorkspaceField(id: string, field: WorkspaceField, text: string) {
    const outcome = await write({
      queryKey: topicKey(id),
      label: texts("outbox.workspace"),
      requests: [{ method: "PATCH", path: `/study/topics/${id}`, body: { [field]: text } }],
    });
    if (!outcome.ok) return { ok: false as const, error: outcome.error };
    const answered = answerOf<TopicDetail>(outcome);
    const value = answered ? answered[field] : text;
    queryClient.setQueryData<TopicDetail>(topicKey(id), (detail) =>
      detail
        ? { ...detail, [field]: value, ...(answered ? { updated_at: answered.updated_at } : {}) }
        : detail,
    );
    return { ok: true as const, value };
  }

  async function saveTask(id: string, body: { topic_id: string; title: string; done: boolean }) {
    const detail = queryClient.getQueryData<TopicDetail>(topicKey(body.topic_id));
    const known = detail?.tasks.find((task) => task.id === id);
    const local = localTask(known, id, body, iso(context.now()));
    const changes: LocalChange[] = [onDetail(body.topic_id, (data) => withTask(data, local))];
    const counts = detail ? taskCounts(withTask(detail, local).tasks) : null;
    changes.push(
      onLibrary((data) =>
        counts
          ? withCounts(data, body.topic_id, counts)
          : withCounts(data, body.topic_id, addedCounts(data, body.topic_id, body.done)),
      ),
    );
    const outcome = await write({
      queryKey: studyRoot,
      label: texts("outbox.task", { title: body.title }),
      requests: [{ method: "PUT", path: `/study/tasks/${id}`, body }],
      invalidate: withTodo,
      local: changes,
      failure: texts("tasks.saveFailed"),
    });
    const stored = answerOf<Task>(outcome);
    if (stored) {
      queryClient.setQueryData<TopicDetail>(topicKey(body.topic_id), (data) =>
        data ? withTask(data, stored) : data,
      );
    }
    if (outcome.ok && !outcome.queued) void queryClient.invalidateQueries({ queryKey: todoKey });
    return outcome;
  }

  function addedCounts(data: Library, topicId: string, done: boolean) {
    const topic = data.topics.find((t) => t.id === topicId);
    return {
      tasks_total: (topic?.tasks_total ?? 0) + 1,
      tasks_done: (topic?.tasks_done ?? 0) + (done ? 1 : 0),
    };
  }

  async function deleteTask(topicId: string, id: string) {
    const detail = queryClient.getQueryData<TopicDetail>(topicKey(topicId));
    const counts = detail ? taskCounts(withoutTask(detail, id).tasks) : null;
    const outcome = await write({
      queryKey: studyRoot,
      label: texts("outbox.deleteTask"),
      requests: [{ method: "DELETE", path: `/study/tasks/${id}`, body: null }],
      invalidate: withTodo,
      local: [
        onDetail(topicId, (data) => withoutTask(data, id)),
        ...(counts ? [onLibrary((data) => withCounts(data, topicId, counts))] : []),
      ],
      failure: texts("tasks.deleteFailed"),
    });
    if (outcome.ok && !outcome.queued) void queryClient.invalidateQueries({ queryKey: todoKey });
    return outcome;
  }

  /** Lays a session answer, or the one made here, over the library. */
  function takeSession(outcome: WriteOutcome, local: StudySession): StudySession | null {
    if (!outcome.ok) return null;
    const answered = answerOf<WireSession>(outcome);
    const session = answered ? stamp(answered, context.now()) : local;
    setLibrary((data) => withSession(data, session));
    return session;
  }

  async function startSession(input: { topicId: string; goal: string; plan: PlanMinutes | null }) {
    const id = context.newId();
    const now = context.now();
    const local = startedSession(
      {
        id,
        topic_id: input.topicId,
        goal: input.goal,
        plan: input.plan ? planInSeconds(input.plan) : null,
      },
      now,
    );
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.session"),
      requests: [
        {
          method: "PUT",
          path: `/study/sessions/${id}`,
          body: { topic_id: input.topicId, goal: input.goal, plan: input.plan, at: iso(now) },
        },
      ],
      ping: sessionPingKey,
      failure: texts("session.startFailed"),
    });
    const session = takeSession(outcome, local);
    if (session) setLibrary((data) => withLastPlan(data, input.plan));
    return session;
  }

  async function moveSession(
    session: StudySession,
    command: "pause" | "resume" | "end",
  ): Promise<StudySession | null> {
    const now = context.now();
    const move = { pause: pausedSession, resume: resumedSession, end: endedSession }[command];
    const local = move(session, now);
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.session"),
      requests: [
        {
          method: "POST",
          path: `/study/sessions/${session.id}/${command}`,
          body: { at: iso(now) },
        },
      ],
      ping: sessionPingKey,
      failure: texts("session.updateFailed"),
    });
    return takeSession(outcome, local);
  }

  const sessionCommand = (session: StudySession, command: "pause" | "resume") =>
    moveSession(session, command);

  async function endSession(session: StudySession) {
    const ended = await moveSession(session, "end");
    if (!ended) return null;
    if (ended.counted && ended.duration_seconds) {
      const seconds = ended.duration_seconds;
      setLibrary((data) => withAddedSeconds(data, ended.topic_id, seconds));
      queryClient.setQueryData<TopicDetail>(topicKey(ended.topic_id), (detail) =>
        detail ? { ...detail, total_seconds: detail.total_seconds + seconds } : detail,
      );
    }
    if (context.online()) {
      void queryClient.invalidateQueries({ queryKey: studyRoot });
      void queryClient.invalidateQueries({ queryKey: studyLogRoot });
    }
    return ended;
  }

  async function setSessionGoal(session: StudySession, goal: string) {
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.session"),
      requests: [{ method: "PATCH", path: `/study/sessions/${session.id}`, body: { goal } }],
      ping: sessionPingKey,
      failure: texts("session.updateFailed"),
    });
    return takeSession(outcome, { ...session, goal });
  }

  async function discardSession(session: StudySession) {
    const outcome = await write({
      queryKey: libraryKey,
      label: texts("outbox.session"),
      requests: [{ method: "DELETE", path: `/study/sessions/${session.id}`, body: null }],
      local: [onLibrary((data) => withoutSession(data, session.id))],
      ping: sessionPingKey,
      failure: texts("session.updateFailed"),
    });
    return outcome.ok;
  }

  async function saveExam(id: string, body: ExamBody) {
    const outcome = await write({
      queryKey: examsKey,
      label: texts("outbox.exam", { name: body.name }),
      requests: [{ method: "PUT", path: `/study/exams/${id}`, body }],
    });
    if (!outcome.ok) return outcome;
    const known = queryClient.getQueryData<Exam[]>(examsKey)?.find((exam) => exam.id === id);
    const row = answerOf<Exam>(outcome) ?? localExam(known, id, body, iso(context.now()));
    queryClient.setQueryData<Exam[]>(examsKey, (exams) => (exams ? withExam(exams, row) : exams));
    return outcome;
  }

  function deleteExam(id: string) {
    return write({
      queryKey: examsKey,
      label: texts("outbox.deleteExam"),
      requests: [{ method: "DELETE", path: `/study/exams/${id}`, body: null }],
      local: [localChange<Exam[]>(examsKey, (exams) => exams.filter((exam) => exam.id !== id))],
    });
  }

  return {
    saveArea,
    saveTopic,
    deleteArea,
    deleteTopic,
    setTopicStatus,
    saveWorkspaceField,
    saveTask,
    deleteTask,
    startSession,
    sessionCommand,
    setSessionGoal,
    endSession,
    discardSession,
    saveExam,
    deleteExam,
  };
}

export type StudyWrites = ReturnType<typeof createStudyWrites>;

/** Whether a refusal says another session is open already. */
export const isSessionRunning = (error: unknown) =>
  isApiError(error) && error.code === "study_session_running";
