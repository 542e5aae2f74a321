// The next session's draft: area, topic and notes, kept on this device and
// logged with the next timer run; below them the study desk's offer and,
// after a long run, the little win it may be worth.
import { Field, Input } from "@quillmoor/ui";
import { useSyncExternalStore } from "react";
import type { DeskLibrary } from "../deskLibrary";
import { loadDraft, onDeviceNotes, saveDraft } from "../deviceNotes";
import { reviewLimit, subjectLimit, topicLimit } from "../model/entry";
import { invitesWin, type LoggedRun } from "../model/longRun";
import { areaSuggestions, findArea, topicSuggestions } from "../model/names";
import type { LogWords } from "../useLogWords";
import { DeskOffer } from "./DeskOffer";
import { FieldTextarea } from "./FieldTextarea";
import { LongRun } from "./LongRun";

export function SessionCard(props: {
  words: LogWords;
  library: DeskLibrary | null;
  subjects: readonly string[];
  topics: readonly string[];
  run: LoggedRun | null;
}) {
  const { t } = props.words;
  const { library } = props;
  const areas = library?.areas ?? [];
  const draft = useSyncExternalStore(onDeviceNotes, loadDraft);
  const set = (key: "subject" | "topic" | "note") => (event: { target: { value: string } }) =>
    saveDraft({ ...loadDraft(), [key]: event.target.value });
  const newArea =
    library !== null && draft.subject.trim() !== "" && !findArea(areas, draft.subject);
  return (
    <section
      className="qm-study-log-card"
      aria-labelledby="qm-study-log-session"
      data-tour="session"
    >
      <h2 id="qm-study-log-session" className="qm-study-log-card__title">
        {t("session.title")}
      </h2>
      <Field label={t("session.area")} description={newArea ? t("session.newArea") : undefined}>
        <Input
          list="qm-study-log-draft-subjects"
          maxLength={subjectLimit}
          value={draft.subject}
          onChange={set("subject")}
        />
      </Field>
      <Field label={t("session.topic")}>
        <Input
          list="qm-study-log-draft-topics"
          maxLength={topicLimit}
          value={draft.topic}
          onChange={set("topic")}
        />
      </Field>
      <Field label={t("session.notes")}>
        <FieldTextarea
          rows={5}
          maxLength={reviewLimit}
          placeholder={t("session.notesPlaceholder")}
          value={draft.note}
          onChange={set("note")}
        />
      </Field>
      <datalist id="qm-study-log-draft-subjects">
        {areaSuggestions(areas, props.subjects).map((s) => (
          <option key={s} value={s} />
        ))}
      </datalist>
      <datalist id="qm-study-log-draft-topics">
        {topicSuggestions(areas, draft.subject, props.topics).map((s) => (
          <option key={s} value={s} />
        ))}
      </datalist>
      {library && <DeskOffer words={props.words} library={library} />}
      {props.run && invitesWin(props.run) && (
        <LongRun key={props.run.entryId} words={props.words} run={props.run} />
      )}
    </section>
  );
}
