import {
  Button,
  Checkbox,
  DatePicker,
  Dialog,
  Field,
  FormAlert,
  Input,
  SegmentedControl,
} from "@quillmoor/ui";
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../../app/toasts";
import { describeError } from "../../../core/api/describeError";
import { useFormat } from "../../../core/format/useFormat";
import { laterDate } from "../../../core/time/localDate";
import {
  dialogButtons,
  duplicateOf,
  nameMaxLength,
  openingValues,
  readTarget,
  scheduleNotice,
  type DialogValues,
  type ScheduleNotice,
} from "../model/dialog";
import { frequencies, type Frequency } from "../model/periods";
import type { HabitView } from "../model/projection";
import { habitIconKeys, type HabitRecord } from "../model/records";
import type { HabitWrites } from "../writes";
import { habitIcons } from "./HabitIcon";

export const scheduleNoticeMs = 6000;

interface Form extends Omit<DialogValues, "target"> {
  target: string;
  alreadyPart: boolean;
}

function formOf(habit: HabitRecord | null, today: string): Form {
  const values = openingValues(habit, today);
  return { ...values, target: String(values.target), alreadyPart: false };
}

/** The words of a schedule change's notice. */
export function useScheduleNoticeText() {
  const { t } = useTranslation("habits");
  const format = useFormat();
  return (name: string, notice: ScheduleNotice): { title: string; text: string } => {
    const date = format.date(notice.date, "medium");
    if (notice.kind === "frequency") {
      const from = t(`frequency.${notice.from}`);
      const to = t(`frequency.${notice.to}`);
      return notice.scheduled
        ? {
            title: t("schedule.moveLater", { name, from, to }),
            text: t("schedule.moveLaterText", { date, from }),
          }
        : {
            title: t("schedule.moved", { name, from, to }),
            text: t("schedule.movedText", { date, from }),
          };
    }
    const unit = t(`unit.${notice.frequency}`);
    return notice.scheduled
      ? {
          title: t("schedule.targetLater", { name }),
          text: t("schedule.targetLaterText", { target: notice.target, unit, date }),
        }
      : {
          title: t("schedule.target", { name }),
          text: t("schedule.targetText", { target: notice.target, unit, date }),
        };
  };
}

export function HabitDialog(props: {
  habit: HabitView | null;
  others: readonly HabitView[];
  today: string;
  full: number | null;
  crowded: boolean;
  writes: HabitWrites;
  onClose: () => void;
}) {
  const { t } = useTranslation("habits");
  const editing = props.habit !== null;
  const record = props.habit?.resource ?? null;
  const [form, setForm] = useState<Form>(() => formOf(record, props.today));
  const [duplicate, setDuplicate] = useState<HabitView | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const nameBox = useRef<HTMLDivElement>(null);
  const focusName = () => nameBox.current?.querySelector("input")?.focus();
  const noticeText = useScheduleNoticeText();
  const buttons = dialogButtons({
    editing,
    full: props.full !== null,
    crowded: props.crowded,
    alreadyPart: form.alreadyPart,
  });
  const blank = form.name.trim() === "";
  const change = (patch: Partial<Form>) => setForm((before) => ({ ...before, ...patch }));

  async function save(waiting: boolean, confirmed: boolean) {
    if (blank || saving) return;
    const twin = confirmed ? null : duplicateOf(form.name, props.others, props.habit?.id ?? null);
    if (twin) {
      setDuplicate(twin);
      return;
    }
    setDuplicate(null);
    setSaving(true);
    setError(null);
    const frequency = form.frequency;
    const target = frequency === "daily" ? 1 : readTarget(form.target);
    try {
      if (record === null) {
        await props.writes.createHabit({
          name: form.name,
          icon: form.icon,
          startDate: form.startDate,
          frequency,
          target,
          waiting,
          settled: form.alreadyPart,
        });
        if (waiting) {
          toasts.show({
            tone: "success",
            worthSaying: true,
            title: t("dialog.waitingSaved", { name: form.name.trim() }),
          });
        }
        setForm(formOf(null, props.today));
        focusName();
      } else {
        const effectiveFrom = laterDate(form.effectiveFrom, form.startDate);
        const notice = scheduleNotice(record, { frequency, target, effectiveFrom }, props.today);
        await props.writes.updateHabit(record, {
          name: form.name,
          icon: form.icon,
          startDate: form.startDate,
          frequency,
          target,
          effectiveFrom,
          ...(form.replaces ? { replaces: form.replaces } : {}),
        });
        if (notice) {
          const words = noticeText(form.name.trim(), notice);
          toasts.show({
            tone: "info",
            worthSaying: true,
            duration: scheduleNoticeMs,
            title: words.title,
            description: words.text,
          });
        }
        props.onClose();
      }
    } catch (failure) {
      setError(describeError(failure));
    } finally {
      setSaving(false);
    }
  }

  const mainLabel = {
    save: t("dialog.save"),
    keep: t("dialog.keep"),
    addNow: t("dialog.addNow"),
    add: t("dialog.add"),
  }[buttons.main];
  const runMain = () => void save(buttons.main === "keep", false);

  const footer = duplicate ? (
    <>
      <Button
        variant="quiet"
        onClick={() => {
          setDuplicate(null);
          focusName();
        }}
      >
        {t("dialog.rename")}
      </Button>
      <Button onClick={() => void save(buttons.main === "keep", true)} loading={saving}>
        {t("dialog.addAnyway")}
      </Button>
    </>
  ) : (
    <>
      <Button variant="ghost" onClick={props.onClose}>
        {t("dialog.cancel")}
      </Button>
      {buttons.keepForLater && (
        <Button variant="quiet" disabled={blank || saving} onClick={() => void save(true, false)}>
          {t("dialog.keep")}
        </Button>
      )}
      <Button disabled={blank || saving} loading={saving} onClick={runMain}>
        {mainLabel}
      </Button>
    </>
  );

  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) props.onClose();
      }}
      title={editing ? t("dialog.editTitle") : t("dialog.addTitle")}
      description={editing ? t("dialog.editText") : t("dialog.addText")}
      footer={footer}
      size="md"
      className="qm-ht-habit-dialog"
    >
      <div className="qm-ht-dialog">
        <div ref={nameBox}>
          <Field label={t("dialog.name")}>
            <Input
              value={form.name}
              maxLength={nameMaxLength}
              placeholder={t("dialog.namePlaceholder")}
              onChange={(event) => change({ name: event.target.value })}
              onKeyDown={(event) => {
                if (event.key === "Enter") {
                  event.preventDefault();
                  runMain();
                }
              }}
            />
          </Field>
        </div>
        <fieldset className="qm-ht-dialog__icons">
          <legend>{t("dialog.icon")}</legend>
          <div role="radiogroup" aria-label={t("dialog.icon")} className="qm-ht-icon-grid">
            <button
              type="button"
              role="radio"
              aria-checked={form.icon === null}
              className="qm-ht-icon-choice qm-ht-icon-choice--none"
              onClick={() => change({ icon: null })}
            >
              {t("dialog.noIcon")}
            </button>
            {habitIconKeys.map((key) => {
              const Icon = habitIcons[key];
              return (
                <button
                  key={key}
                  type="button"
                  role="radio"
                  aria-checked={form.icon === key}
                  aria-label={t(`icons.${key}`)}
                  className="qm-ht-icon-choice"
                  onClick={() => change({ icon: key })}
                >
                  <Icon size={18} aria-hidden="true" />
                </button>
              );
            })}
          </div>
          <p className="qm-ht-hint">{t("dialog.iconHint")}</p>
        </fieldset>
        <SegmentedControl
          label={t("dialog.frequency")}
          value={form.frequency}
          onValueChange={(value) => change({ frequency: value as Frequency })}
          options={frequencies.map((value) => ({ value, label: t(`frequency.${value}`) }))}
        />
        {form.frequency !== "daily" && (
          <Field
            label={t("dialog.target")}
            description={form.frequency === "weekly" ? t("dialog.perWeek") : t("dialog.perMonth")}
          >
            <Input
              inputMode="numeric"
              value={form.target}
              onChange={(event) => change({ target: event.target.value })}
              onBlur={() => change({ target: String(readTarget(form.target)) })}
            />
          </Field>
        )}
        <Field label={t("dialog.start")} description={t("dialog.startHint")}>
          <DatePicker
            value={form.startDate}
            today={props.today}
            onChange={(value) => value && change({ startDate: value })}
          />
        </Field>
        {editing ? (
          <Field label={t("dialog.effect")} description={t("dialog.effectHint")}>
            <DatePicker
              value={form.effectiveFrom}
              today={props.today}
              onChange={(value) => value && change({ effectiveFrom: value })}
            />
          </Field>
        ) : (
          <Checkbox
            label={t("dialog.alreadyPart")}
            description={t("dialog.alreadyPartHint")}
            checked={form.alreadyPart}
            onCheckedChange={(checked) => change({ alreadyPart: checked })}
          />
        )}
        {buttons.limitNote && props.full !== null && (
          <p className="qm-ht-note">{t("dialog.full", { count: props.full })}</p>
        )}
        {buttons.crowdedNote && <p className="qm-ht-note">{t("dialog.crowded")}</p>}
        {duplicate && (
          <div className="qm-ht-note" role="alert">
            <p>
              {t("dialog.duplicateBefore")}
              <strong>{duplicate.name}</strong>
              {t("dialog.duplicateAfter")}
            </p>
            <p>{t("dialog.duplicateText")}</p>
          </div>
        )}
        {error && <FormAlert>{error}</FormAlert>}
      </div>
    </Dialog>
  );
}
