// The study desk's records as the service sends them, in the wire's names.
import type { Plan, PlanMinutes } from "../../pomodoro-timer/model/timer";

export const knowledgeStatuses = ["not_started", "exploring", "can_explain", "can_apply"] as const;
export type KnowledgeStatus = (typeof knowledgeStatuses)[number];

export const areaIcons = [
  "leaf",
  "sigma",
  "language",
  "palette",
  "code",
  "book",
  "flask",
  "music",
  "camera",
  "compass",
  "briefcase",
  "heart",
] as const;
export type AreaIcon = (typeof areaIcons)[number];

export const areaNameLimit = 80;
export const topicNameLimit = 120;
export const taskTitleLimit = 200;
export const workspaceTextLimit = 5000;
export const sessionGoalLimit = 500;

/** The order of a row made on the device until the service places it: last. */
export const pendingSortOrder = 9007199254740991;

export interface Area {
  id: string;
  name: string;
  icon: AreaIcon | null;
  sort_order: number;
  created_at: string;
  updated_at: string;
}

export interface Topic {
  id: string;
  area_id: string;
  name: string;
  status: KnowledgeStatus;
  sort_order: number;
  total_seconds: number;
  tasks_total: number;
  tasks_done: number;
  last_worked_at: string | null;
  created_at: string;
  updated_at: string;
}

export interface Task {
  id: string;
  topic_id: string;
  title: string;
  done: boolean;
  done_at: string | null;
  sort_order: number;
  created_at: string;
  updated_at: string;
}

export const workspaceFields = ["goal", "known", "unclear", "next_time"] as const;
export type WorkspaceField = (typeof workspaceFields)[number];

export interface TopicDetail extends Topic {
  goal: string;
  known: string;
  unclear: string;
  next_time: string;
  tasks: Task[];
}

export type SessionState = "running" | "paused" | "ended";

export interface StudySession {
  id: string;
  topic_id: string;
  goal: string;
  state: SessionState;
  started_at: string;
  paused_at: string | null;
  ended_at: string | null;
  elapsed_seconds: number;
  duration_seconds: number | null;
  counted: boolean;
  plan: Plan | null;
  server_time: string;
  /** The device's clock (ms) when the record arrived or was made here. */
  received_at: number;
}

/** A session as the service sends it: without the arrival stamp. */
export type WireSession = Omit<StudySession, "received_at">;

export interface Library {
  areas: Area[];
  topics: Topic[];
  open_session: StudySession | null;
  last_plan?: PlanMinutes | null;
}

export interface Exam {
  id: string;
  name: string;
  exam_date: string;
  exam_time: string | null;
  area_id: string | null;
  location: string | null;
  note: string | null;
  show_countdown: boolean;
  result: string | null;
  passed: boolean | null;
  created_at: string;
  updated_at: string;
}

export type ExamBody = Omit<Exam, "id" | "created_at" | "updated_at">;
