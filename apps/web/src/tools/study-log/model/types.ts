// The study log's wire records, with the wire's field names.

export type EntrySource = "desk" | "timer" | "manual";

export interface StudyTopicRef {
  name: string;
  area: { name: string };
}

export interface StudyLogEntry {
  id: string;
  source: EntrySource;
  date: string;
  started_at: string;
  ended_at: string | null;
  duration_seconds: number;
  subject: string | null;
  topic_name: string | null;
  topic: StudyTopicRef | null;
  goal: string;
  note: string;
}

export interface StudyLog {
  entries: StudyLogEntry[];
  subjects: string[];
  weekly_goal_minutes: number | null;
}

/** The subject of an entry: its topic's area when it has a topic. */
export const subjectOf = (e: StudyLogEntry): string | null => e.topic?.area.name ?? e.subject;
/** The topic of an entry: its topic's name when it has one. */
export const topicOf = (e: StudyLogEntry): string | null => e.topic?.name ?? e.topic_name;
