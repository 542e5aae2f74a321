// Ending a run: what lands in the study log, and what the draft keeps.
import { saveStudyLogEntry, type StudyLogWriteContext } from "../study-log/api";
import { loadDraft, saveDeskOffer, saveDraft } from "../study-log/deviceNotes";
import { newId } from "../../core/outbox/newId";
import { entryIdOf, loggedSeconds, type TimerRecord } from "./model/timer";

export interface EndedRun {
  seconds: number;
  entryId: string | null;
  subject: string;
  topic: string;
}

/**
 * Logs a run of a minute or more under the timer's id with the draft's
 * subject, topic and note; then clears the note and offers the subject to
 * the study desk.
 */
export function logRun(
  context: StudyLogWriteContext,
  record: TimerRecord,
  seconds: number,
): EndedRun {
  const draft = loadDraft();
  const logged = loggedSeconds(seconds);
  if (logged === null)
    return { seconds, entryId: null, subject: draft.subject, topic: draft.topic };
  const id = entryIdOf(record, newId);
  void saveStudyLogEntry(
    context,
    {
      source: "timer",
      started_at: new Date(record.started_at).toISOString(),
      duration_seconds: logged,
      subject: draft.subject || null,
      topic_name: draft.topic || null,
      note: draft.note,
    },
    id,
  );
  saveDraft({ ...draft, note: "" });
  if (draft.subject.trim()) saveDeskOffer({ subject: draft.subject, topic: draft.topic });
  return { seconds, entryId: id, subject: draft.subject, topic: draft.topic };
}

/**
 * A run another window ended and logged first: the same figures for this
 * window's praise, and nothing written again.
 */
export function runLoggedElsewhere(record: TimerRecord, seconds: number): EndedRun {
  const draft = loadDraft();
  const id = entryIdOf(record, () => "");
  return {
    seconds,
    // A timer id of another form was logged under an id only that window knows.
    entryId: loggedSeconds(seconds) !== null && id !== "" ? id : null,
    subject: draft.subject,
    topic: draft.topic,
  };
}
