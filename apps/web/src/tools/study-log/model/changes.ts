// What a queued write changes in a cached log, before the service answers.
import { dateInZone } from "../../../core/time/zones";
import type { StudyLog, StudyLogEntry } from "./types";

export interface SaveEntryBody {
  source: "timer" | "manual";
  started_at: string;
  duration_seconds: number;
  subject: string | null;
  topic_name: string | null;
  note: string;
}

export type EntryPatch = Partial<Pick<StudyLogEntry, "note" | "subject" | "topic_name">>;

export type LogChange =
  | { kind: "save"; id: string; body: SaveEntryBody; deviceZone: string }
  | { kind: "update"; id: string; patch: EntryPatch }
  | { kind: "delete"; id: string }
  | { kind: "goal"; minutes: number | null };

export function applyLogChange(log: StudyLog, change: LogChange): StudyLog {
  switch (change.kind) {
    case "save": {
      const { body } = change;
      const start = Date.parse(body.started_at);
      const entry: StudyLogEntry = {
        id: change.id,
        source: body.source,
        date: dateInZone(start, change.deviceZone),
        started_at: body.started_at,
        ended_at: new Date(start + body.duration_seconds * 1000).toISOString(),
        duration_seconds: body.duration_seconds,
        subject: body.subject,
        topic_name: body.topic_name || null,
        topic: null,
        goal: "",
        note: body.note || "",
      };
      const subject = body.subject?.trim();
      return {
        ...log,
        entries: [entry, ...log.entries.filter((e) => e.id !== change.id)],
        subjects: subject ? [subject, ...log.subjects.filter((s) => s !== subject)] : log.subjects,
      };
    }
    case "update":
      return {
        ...log,
        entries: log.entries.map((e) => (e.id === change.id ? { ...e, ...change.patch } : e)),
      };
    case "delete":
      return { ...log, entries: log.entries.filter((e) => e.id !== change.id) };
    case "goal":
      return { ...log, weekly_goal_minutes: change.minutes };
  }
}
