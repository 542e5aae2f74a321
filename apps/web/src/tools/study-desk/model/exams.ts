// Exams in time: their order, the days left, the nearest countdown and the
// record the dialog sends.
import { daysBetween } from "../../../core/time/localDate";
import type { Exam, ExamBody } from "./types";

export const examNameLimit = 120;
export const examPlaceLimit = 120;
export const examNoteLimit = 1000;
export const examResultLimit = 40;

export function daysLeft(exam: Pick<Exam, "exam_date">, today: string): number {
  return daysBetween(today, exam.exam_date);
}

export const isUpcoming = (exam: Pick<Exam, "exam_date">, today: string) =>
  daysLeft(exam, today) >= 0;

/** By day, then time (untimed after the timed ones of that day), then name. */
export function compareExams(a: Exam, b: Exam): number {
  if (a.exam_date !== b.exam_date) return a.exam_date < b.exam_date ? -1 : 1;
  const at = a.exam_time ?? "99";
  const bt = b.exam_time ?? "99";
  if (at !== bt) return at < bt ? -1 : 1;
  return a.name.localeCompare(b.name);
}

export function examsInOrder(exams: readonly Exam[]): Exam[] {
  return [...exams].sort(compareExams);
}

export function splitExams(exams: readonly Exam[], today: string) {
  const ordered = examsInOrder(exams);
  return {
    upcoming: ordered.filter((exam) => isUpcoming(exam, today)),
    past: ordered.filter((exam) => !isUpcoming(exam, today)).reverse(),
  };
}

/** The upcoming exams that count down, nearest first. */
export function countdownExams(exams: readonly Exam[], today: string): Exam[] {
  return examsInOrder(exams).filter((exam) => exam.show_countdown && isUpcoming(exam, today));
}

export function nearestCountdown(exams: readonly Exam[], today: string): Exam | null {
  return countdownExams(exams, today)[0] ?? null;
}

/** The key and count of the days text in the study namespace. */
export function daysText(days: number): {
  key: "days.today" | "days.tomorrow" | "days.in";
  count: number;
} {
  if (days <= 0) return { key: "days.today", count: 0 };
  if (days === 1) return { key: "days.tomorrow", count: 1 };
  return { key: "days.in", count: days };
}

/** The outcome and result apply once the day of the exam has come. */
export const afterwardsApplies = (date: string, today: string) => date !== "" && date <= today;

/** What a save sends for an exam as it stands. */
export function bodyOf(exam: Exam): ExamBody {
  return {
    name: exam.name,
    exam_date: exam.exam_date,
    exam_time: exam.exam_time,
    area_id: exam.area_id,
    location: exam.location,
    note: exam.note,
    show_countdown: exam.show_countdown,
    result: exam.result,
    passed: exam.passed,
  };
}

export type Outcome = "unknown" | "passed" | "failed";

export interface ExamDraft {
  name: string;
  date: string;
  time: string;
  areaId: string;
  place: string;
  note: string;
  countdown: boolean;
  outcome: Outcome;
  result: string;
}

export function draftOf(exam: Exam | null): ExamDraft {
  return {
    name: exam?.name ?? "",
    date: exam?.exam_date ?? "",
    time: exam?.exam_time ?? "",
    areaId: exam?.area_id ?? "",
    place: exam?.location ?? "",
    note: exam?.note ?? "",
    countdown: exam?.show_countdown ?? true,
    outcome: exam?.passed === true ? "passed" : exam?.passed === false ? "failed" : "unknown",
    result: exam?.result ?? "",
  };
}

export type ExamBodyResult =
  | { ok: true; body: ExamBody }
  | { ok: false; errors: { name?: "exams.nameMissing"; date?: "exams.dateMissing" } };

const orNull = (text: string) => (text.trim() === "" ? null : text.trim());

/** The body the dialog sends; outcome and result only once the day has come. */
export function examBody(draft: ExamDraft, today: string): ExamBodyResult {
  const name = draft.name.trim();
  if (!name || !draft.date) {
    return {
      ok: false,
      errors: {
        ...(name ? {} : { name: "exams.nameMissing" as const }),
        ...(draft.date ? {} : { date: "exams.dateMissing" as const }),
      },
    };
  }
  const after = afterwardsApplies(draft.date, today);
  return {
    ok: true,
    body: {
      name,
      exam_date: draft.date,
      exam_time: draft.time === "" ? null : draft.time,
      area_id: draft.areaId === "" ? null : draft.areaId,
      location: orNull(draft.place),
      note: orNull(draft.note),
      show_countdown: draft.countdown,
      result: after ? orNull(draft.result) : null,
      passed: after && draft.outcome !== "unknown" ? draft.outcome === "passed" : null,
    },
  };
}
