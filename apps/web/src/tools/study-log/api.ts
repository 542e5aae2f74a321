// The study log's read and its four writes. A write sent at once reloads the
// log; a queued one changes every cached study-log query the same way the
// service will.
import { useQuery } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { newId } from "../../core/outbox/newId";
import { localChange } from "../../core/sync/write";
import type { WriteOutcome, WriteRequest, Writer } from "../../core/sync/write";
import { addDays } from "../../core/time/localDate";
import { deviceTimeZone } from "../../core/time/zones";
import {
  applyLogChange,
  type EntryPatch,
  type LogChange,
  type SaveEntryBody,
} from "./model/changes";
import type { StudyLog } from "./model/types";

export const studyLogRoot = ["study-log"] as const;
/** The page reads two years and a bit back, enough for this and last year. */
export const logDaysBack = 732;

export const studyLogKey = (today: string) =>
  [...studyLogRoot, addDays(today, -logDaysBack), today] as const;

export async function fetchStudyLog(from?: string, to?: string): Promise<StudyLog> {
  const query = from && to ? `?from=${from}&to=${to}` : "";
  const answer = await api.get<{ data?: StudyLog }>(`/study-log${query}`);
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

export function useStudyLog(today: string) {
  const key = studyLogKey(today);
  return useQuery({ queryKey: key, queryFn: () => fetchStudyLog(key[1], key[2]) });
}

export interface StudyLogWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** "Study Log", shown by the outbox when a queued change is refused later. */
  label: string;
  /** The notice's title when the write fails. */
  failure: string;
}

function writeLog(
  context: StudyLogWriteContext,
  request: WriteRequest,
  change: LogChange,
): Promise<WriteOutcome> {
  return context.write({
    queryKey: studyLogRoot,
    label: context.label,
    requests: [request],
    invalidate: [studyLogRoot],
    local: [localChange<StudyLog>(studyLogRoot, (log) => applyLogChange(log, change))],
    readAnswer: ([result]) => {
      if (result && !result.queued) {
        void context.queryClient.invalidateQueries({ queryKey: studyLogRoot });
      }
    },
    failure: context.failure,
  });
}

export function saveStudyLogEntry(
  context: StudyLogWriteContext,
  body: SaveEntryBody,
  id: string = newId(),
) {
  return writeLog(
    context,
    { method: "PUT", path: `/study-log/entries/${id}`, body },
    { kind: "save", id, body, deviceZone: deviceTimeZone() },
  );
}

export function updateStudyLogEntry(context: StudyLogWriteContext, id: string, patch: EntryPatch) {
  return writeLog(
    context,
    { method: "PATCH", path: `/study-log/entries/${id}`, body: patch },
    { kind: "update", id, patch },
  );
}

export function deleteStudyLogEntry(context: StudyLogWriteContext, id: string) {
  return writeLog(
    context,
    { method: "DELETE", path: `/study-log/entries/${id}`, body: null },
    { kind: "delete", id },
  );
}

export function saveWeeklyGoal(context: StudyLogWriteContext, minutes: number | null) {
  return writeLog(
    context,
    { method: "PUT", path: "/study-log/settings", body: { weekly_goal_minutes: minutes } },
    { kind: "goal", minutes },
  );
}
