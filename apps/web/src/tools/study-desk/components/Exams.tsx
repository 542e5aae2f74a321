// The exam dialog and the exam card.
import { Button, Dialog, Field, FormAlert, Input, Select, Switch } from "@quillmoor/ui";
import { MapPin } from "lucide-react";
import { useId, useState } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../../core/api/describeError";
import { newId } from "../../../core/outbox/newId";
import type { StudyWrites } from "../api";
import {
  afterwardsApplies,
  bodyOf,
  daysLeft,
  daysText,
  draftOf,
  examBody,
  examNameLimit,
  examNoteLimit,
  examPlaceLimit,
  examResultLimit,
  isUpcoming,
  type ExamDraft,
  type Outcome,
} from "../model/exams";
import type { Area, Exam } from "../model/types";
import { ConfirmDelete } from "./Dialogs";
import { Menu } from "./Menu";

const utcNoon = (date: string) => new Date(`${date}T12:00:00Z`);

function dateWords(date: string, locale: string, options: Intl.DateTimeFormatOptions) {
  return new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" }).format(utcNoon(date));
}

/** A time of day in the language's own clock style. */
function timeWords(time: string, locale: string) {
  const [hours, minutes] = time.split(":").map(Number);
  return new Intl.DateTimeFormat(locale, {
    hour: "numeric",
    minute: "2-digit",
    timeZone: "UTC",
  }).format(new Date(Date.UTC(2000, 0, 1, hours ?? 0, minutes ?? 0)));
}

export function ExamDialog(props: {
  exam: Exam | null;
  areas: readonly Area[];
  today: string;
  writes: StudyWrites;
  onClose: () => void;
}) {
  const { t } = useTranslation("study");
  const [draft, setDraft] = useState<ExamDraft>(() => draftOf(props.exam));
  const [errors, setErrors] = useState<{ name?: string; date?: string }>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const formId = useId();
  const set = <K extends keyof ExamDraft>(key: K, value: ExamDraft[K]) =>
    setDraft((was) => ({ ...was, [key]: value }));
  const after = afterwardsApplies(draft.date, props.today);

  const submit = async () => {
    const made = examBody(draft, props.today);
    if (!made.ok) {
      setErrors({
        ...(made.errors.name ? { name: t(made.errors.name) } : {}),
        ...(made.errors.date ? { date: t(made.errors.date) } : {}),
      });
      return;
    }
    setErrors({});
    setFailure(null);
    setBusy(true);
    const outcome = await props.writes.saveExam(props.exam?.id ?? newId(), made.body);
    setBusy(false);
    if (!outcome.ok) {
      setFailure(describeError(outcome.error));
      return;
    }
    props.onClose();
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && !busy && props.onClose()}
      title={t(props.exam ? "exams.dialogEdit" : "exams.dialogNew")}
      description={props.exam ? undefined : t("exams.dialogNewText")}
      footer={
        <>
          <Button variant="quiet" onClick={props.onClose} disabled={busy}>
            {t("exams.cancel")}
          </Button>
          <Button type="submit" form={formId} loading={busy}>
            {t(props.exam ? "exams.save" : "exams.add")}
          </Button>
        </>
      }
    >
      <form
        id={formId}
        className="qm-study-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        {failure && <FormAlert>{failure}</FormAlert>}
        <Field label={t("exams.name")} error={errors.name} required>
          <Input
            value={draft.name}
            maxLength={examNameLimit}
            placeholder={t("exams.namePlaceholder")}
            onChange={(event) => set("name", event.target.value)}
          />
        </Field>
        <div className="qm-study-form__row">
          <Field label={t("exams.date")} error={errors.date} required>
            <Input
              type="date"
              value={draft.date}
              onChange={(event) => set("date", event.target.value)}
            />
          </Field>
          <Field label={t("exams.time")} showOptional>
            <Input
              type="time"
              value={draft.time}
              onChange={(event) => set("time", event.target.value)}
            />
          </Field>
        </div>
        <Field label={t("exams.area")} showOptional>
          <Select
            value={draft.areaId === "" ? "none" : draft.areaId}
            onValueChange={(value) => set("areaId", value === "none" ? "" : value)}
            options={[
              { value: "none", label: t("exams.noArea") },
              ...props.areas.map((area) => ({ value: area.id, label: area.name })),
            ]}
          />
        </Field>
        <Field label={t("exams.place")} showOptional>
          <Input
            value={draft.place}
            maxLength={examPlaceLimit}
            placeholder={t("exams.placePlaceholder")}
            onChange={(event) => set("place", event.target.value)}
          />
        </Field>
        <Field label={t("exams.note")} showOptional>
          <textarea
            className="qm-study-textarea"
            rows={3}
            maxLength={examNoteLimit}
            placeholder={t("exams.notePlaceholder")}
            value={draft.note}
            onChange={(event) => set("note", event.target.value)}
          />
        </Field>
        <Switch
          label={t("exams.countdown")}
          description={t("exams.countdownHint")}
          checked={draft.countdown}
          onCheckedChange={(checked) => set("countdown", checked)}
        />
        {after && (
          <fieldset className="qm-study-afterwards">
            <legend>{t("exams.afterwards")}</legend>
            <Field label={t("exams.outcome")}>
              <Select
                value={draft.outcome}
                onValueChange={(value) => set("outcome", value as Outcome)}
                options={[
                  { value: "unknown", label: t("exams.unknown") },
                  { value: "passed", label: t("exams.passed") },
                  { value: "failed", label: t("exams.failed") },
                ]}
              />
            </Field>
            <Field label={t("exams.result")} description={t("exams.resultHint")} showOptional>
              <Input
                value={draft.result}
                maxLength={examResultLimit}
                placeholder={t("exams.resultPlaceholder")}
                onChange={(event) => set("result", event.target.value)}
              />
            </Field>
          </fieldset>
        )}
      </form>
    </Dialog>
  );
}

export function ExamCard(props: {
  exam: Exam;
  areas: readonly Area[];
  today: string;
  writes: StudyWrites;
  onEdit: () => void;
}) {
  const { t, i18n } = useTranslation("study");
  const locale = i18n.resolvedLanguage ?? i18n.language;
  const { exam } = props;
  const [deleting, setDeleting] = useState(false);
  const [saving, setSaving] = useState(false);
  const upcoming = isUpcoming(exam, props.today);
  const left = daysLeft(exam, props.today);
  const days = daysText(left);
  const area = props.areas.find((a) => a.id === exam.area_id);
  const line = [
    dateWords(exam.exam_date, locale, {
      weekday: "long",
      day: "numeric",
      month: "long",
      year: "numeric",
    }),
    exam.exam_time ? timeWords(exam.exam_time, locale) : null,
    area?.name ?? null,
  ]
    .filter(Boolean)
    .join(" · ");
  const flipCountdown = async () => {
    setSaving(true);
    await props.writes.saveExam(exam.id, { ...bodyOf(exam), show_countdown: !exam.show_countdown });
    setSaving(false);
  };
  return (
    <article
      className="qm-study-exam"
      data-upcoming={upcoming ? "true" : undefined}
      data-soon={upcoming && left <= 7 ? "true" : undefined}
    >
      <div className="qm-study-exam__date" aria-hidden="true">
        <span>{dateWords(exam.exam_date, locale, { month: "short" })}</span>
        <strong>{dateWords(exam.exam_date, locale, { day: "numeric" })}</strong>
      </div>
      <div className="qm-study-exam__body">
        <button type="button" className="qm-study-exam__name" onClick={props.onEdit}>
          {exam.name}
        </button>
        <p className="qm-study-card__meta">
          {line}
          {exam.location && (
            <span className="qm-study-exam__place">
              <MapPin size={14} aria-hidden="true" />
              {exam.location}
            </span>
          )}
        </p>
      </div>
      <div className="qm-study-exam__side">
        {upcoming ? (
          <>
            {exam.show_countdown && (
              <span className="qm-study-badge">{t(days.key, { count: days.count })}</span>
            )}
            <Switch
              label={t("exams.countdown")}
              checked={exam.show_countdown}
              disabled={saving}
              onCheckedChange={() => void flipCountdown()}
            />
          </>
        ) : (
          <>
            {exam.result && <span className="qm-study-exam__result">{exam.result}</span>}
            {exam.passed !== null && (
              <span className="qm-study-badge" data-tone={exam.passed ? "good" : "quiet"}>
                {t(exam.passed ? "exams.passed" : "exams.notPassed")}
              </span>
            )}
            {exam.result === null && exam.passed === null && (
              <Button size="sm" variant="quiet" onClick={props.onEdit}>
                {t("exams.addResult")}
              </Button>
            )}
          </>
        )}
        <Menu
          label={t("exams.menu", { name: exam.name })}
          items={[
            { label: t("menu.edit"), run: props.onEdit },
            { label: t("menu.delete"), run: () => setDeleting(true), tone: "danger" },
          ]}
        />
      </div>
      {deleting && (
        <ConfirmDelete
          title={t("deleteDialog.title", { name: exam.name })}
          text={t("exams.deleteText")}
          keepLabel={t("deleteDialog.keep")}
          confirmLabel={t("deleteDialog.confirm")}
          run={() => props.writes.deleteExam(exam.id)}
          onClose={() => setDeleting(false)}
        />
      )}
    </article>
  );
}
