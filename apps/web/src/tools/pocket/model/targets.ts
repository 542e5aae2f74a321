// The sort targets' choices: what the step form produces, when it is
// complete, and how the destination reads.
import { parseAmount } from "../../../core/money/money";
import { isLimitFull, type HabitsLimit } from "../../habit-tracker/model/active";
import { buildHabitViews } from "../../habit-tracker/model/projection";
import { splitViews } from "../../habit-tracker/model/reads";
import type { HabitRecord } from "../../habit-tracker/model/records";
import type { SortTarget } from "./types";

export type TransactionKind = "expense" | "income";
export type StudyAs = "task" | "note";

/** What the person chose in a target's step; complete ones become a `SortChoice`. */
export type StepDraft =
  | { target: "todo"; day: string }
  | { target: "habit"; waiting: boolean }
  | { target: "budget"; kind: TransactionKind; amount: string }
  | { target: "gift"; personId: string | null; personName: string }
  | { target: "study"; topicId: string | null; topicName: string; as: StudyAs };

export type SortChoice =
  | { target: "todo"; day: string }
  | { target: "habit"; waiting: boolean }
  | { target: "budget"; kind: TransactionKind; amountCents: number }
  | { target: "gift"; personId: string | null; personName: string }
  | { target: "study"; topicId: string; topicName: string; as: StudyAs };

export function initialDraft(target: SortTarget, today: string): StepDraft {
  switch (target) {
    case "todo":
      return { target, day: today };
    case "habit":
      return { target, waiting: false };
    case "budget":
      return { target, kind: "expense", amount: "" };
    case "gift":
      return { target, personId: null, personName: "" };
    case "study":
      return { target, topicId: null, topicName: "", as: "task" };
  }
}

/**
 * The choice a draft makes, or null while it is incomplete. A habit waits
 * whenever the person's own limit is full, whatever was picked.
 */
export function completeChoice(draft: StepDraft, habitLimitFull = false): SortChoice | null {
  switch (draft.target) {
    case "todo":
      return draft.day ? draft : null;
    case "habit":
      return { target: "habit", waiting: draft.waiting || habitLimitFull };
    case "budget": {
      const parsed = parseAmount(draft.amount);
      return parsed.ok ? { target: "budget", kind: draft.kind, amountCents: parsed.cents } : null;
    }
    case "gift":
      return draft;
    case "study":
      return draft.topicId
        ? { target: "study", topicId: draft.topicId, topicName: draft.topicName, as: draft.as }
        : null;
  }
}

/** The key of the destination text and its values, in the `pocket` namespace. */
export function destinationText(choice: SortChoice): {
  key: string;
  values?: Record<string, string>;
} {
  switch (choice.target) {
    case "todo":
      return { key: "where.todo" };
    case "habit":
      return { key: choice.waiting ? "where.habitWaiting" : "where.habitNow" };
    case "budget":
      return { key: "where.budget" };
    case "study":
      return {
        key: choice.as === "task" ? "where.studyTask" : "where.studyNote",
        values: { topic: choice.topicName },
      };
    case "gift":
      return choice.personId
        ? { key: "where.giftFor", values: { person: choice.personName } }
        : { key: "where.giftLoose" };
  }
}

/** The line under the habit step's "When". */
export function habitStepText(limitFull: boolean, waiting: boolean): string {
  if (limitFull) return "habit.limitReached";
  return waiting ? "habit.later" : "habit.now";
}

/** Whether the person's own limit of habits in progress is reached (waiting ones do not count). */
export function habitLimitFull(habits: readonly HabitRecord[], limit: HabitsLimit): boolean {
  return isLimitFull(splitViews(buildHabitViews(habits, [])).tracked, limit);
}
