// Adding a session studied without the app, or changing one.
import { Button, Dialog, Field, Input } from "@quillmoor/ui";
import { useEffect, useState } from "react";
import { wallClockInZone } from "../../../core/time/wallClock";
import { dateInZone } from "../../../core/time/zones";
import { checkEntry, maxEntryMinutes, reviewLimit, subjectLimit, topicLimit } from "../model/entry";
import { areaSuggestions, topicSuggestions, type DeskArea } from "../model/names";
import { subjectOf, topicOf, type StudyLogEntry } from "../model/types";
import type { LogWords } from "../useLogWords";
import { FieldTextarea } from "./FieldTextarea";

export interface EntrySave {
  id: string | undefined;
  source: "timer" | "manual";
  startedAt: number;
  minutes: number;
  subject: string | null;
  topic: string | null;
  review: string;
}

const two = (n: number) => String(n).padStart(2, "0");

export function EntryDialog(props: {
  words: LogWords;
  today: string;
  editing: StudyLogEntry | null;
  /** The study desk's areas, for suggestions; none until the desk's library is read. */
  areas: readonly DeskArea[];
  subjects: readonly string[];
  topics: readonly string[];
  onClose: () => void;
  onSave: (save: EntrySave) => Promise<boolean>;
}) {
  const { t, zone } = props.words;
  const e = props.editing;
  const [form, setForm] = useState(() => {
    if (!e)
      return {
        date: props.today,
        time: "18:00",
        minutes: "45",
        subject: "",
        topic: "",
        review: "",
      };
    const clock = wallClockInZone(e.started_at, zone);
    return {
      date: dateInZone(e.started_at, zone),
      time: `${two(clock.hour)}:${two(clock.minute)}`,
      minutes: String(Math.round(e.duration_seconds / 60)),
      subject: subjectOf(e) ?? "",
      topic: topicOf(e) ?? "",
      review: e.note,
    };
  });
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 30_000);
    return () => clearInterval(timer);
  }, []);
  const [saving, setSaving] = useState(false);
  const check = checkEntry(form, props.today, zone, now);
  const set = (key: keyof typeof form) => (event: { target: { value: string } }) =>
    setForm((current) => ({ ...current, [key]: event.target.value }));
  const save = async () => {
    if (check.error || check.minutes === null || check.startedAt === null) return;
    setSaving(true);
    const ok = await props.onSave({
      id: e?.id,
      source: e?.source === "timer" ? "timer" : "manual",
      startedAt: check.startedAt,
      minutes: check.minutes,
      subject: form.subject.trim() || null,
      topic: form.topic.trim() || null,
      review: form.review.trim(),
    });
    setSaving(false);
    if (ok) props.onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) props.onClose();
      }}
      title={t(e ? "entry.changeTitle" : "entry.addTitle")}
      description={t("entry.description")}
      footer={
        <Button disabled={check.error !== null || saving} onClick={() => void save()}>
          {t(e ? "entry.save" : "entry.add")}
        </Button>
      }
    >
      <div className="qm-study-log-form">
        <Field label={t("entry.day")}>
          <Input type="date" max={props.today} value={form.date} onChange={set("date")} />
        </Field>
        <Field label={t("entry.start")}>
          <Input type="time" value={form.time} onChange={set("time")} />
        </Field>
        <Field
          label={t("entry.minutes")}
          error={
            check.error === "minutes"
              ? t("entry.minutesError", { max: maxEntryMinutes })
              : check.error === "future"
                ? t("entry.futureError")
                : undefined
          }
        >
          <Input inputMode="numeric" value={form.minutes} onChange={set("minutes")} />
        </Field>
        <Field label={t("entry.subject")}>
          <Input
            list="qm-study-log-subjects"
            maxLength={subjectLimit}
            value={form.subject}
            onChange={set("subject")}
          />
        </Field>
        <Field label={t("entry.topic")}>
          <Input
            list="qm-study-log-topics"
            maxLength={topicLimit}
            value={form.topic}
            onChange={set("topic")}
          />
        </Field>
        <Field label={t("entry.review")}>
          <FieldTextarea
            rows={3}
            maxLength={reviewLimit}
            placeholder={t("entry.reviewPlaceholder")}
            value={form.review}
            onChange={set("review")}
          />
        </Field>
        <datalist id="qm-study-log-subjects">
          {areaSuggestions(props.areas, props.subjects).map((s) => (
            <option key={s} value={s} />
          ))}
        </datalist>
        <datalist id="qm-study-log-topics">
          {topicSuggestions(props.areas, form.subject, props.topics).map((s) => (
            <option key={s} value={s} />
          ))}
        </datalist>
      </div>
    </Dialog>
  );
}
