import type { Frequency, PeriodType } from "./periods";

// Habit records as the service sends them (wire field names kept).

export interface ScheduleRecord {
  id: string;
  habit_id: string;
  frequency: Frequency;
  target: number;
  effective_from: string;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface ArchivePeriodRecord {
  id: string;
  habit_id: string;
  archived_from: string;
  restored_from: string | null;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface HabitRecord {
  id: string;
  name: string;
  icon: string | null;
  start_date: string;
  waiting_since: string | null;
  settled_at: string | null;
  sort_order: number;
  schedules: ScheduleRecord[];
  archive_periods: ArchivePeriodRecord[];
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface EntryRecord {
  id: string;
  habit_id: string;
  period_type: PeriodType;
  period_start: string;
  value: number;
  created_at: string;
  updated_at: string;
}

/** Habit icon keys, in picker order. */
export const habitIconKeys = [
  "sprout",
  "book",
  "movement",
  "water",
  "moon",
  "focus",
  "journal",
  "home",
  "phone",
] as const;

export type HabitIconKey = (typeof habitIconKeys)[number];

export function knownIcon(icon: string | null | undefined): HabitIconKey | null {
  return (habitIconKeys as readonly string[]).includes(icon ?? "") ? (icon as HabitIconKey) : null;
}
