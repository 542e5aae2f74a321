// The name dialog (new and rename of areas and topics) and the delete
// dialog. Both wait for the write and keep themselves open with the message
// when the service refuses; a write that was queued counts as done.
import { Button, Dialog, Field, FormAlert, Input } from "@quillmoor/ui";
import { useId, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../../core/api/describeError";
import { newId } from "../../../core/outbox/newId";
import type { WriteOutcome } from "../../../core/sync/write";
import type { StudyWrites } from "../api";
import { areaIconPictures } from "./Marks";
import {
  areaIcons,
  areaNameLimit,
  topicNameLimit,
  type Area,
  type AreaIcon,
  type Topic,
} from "../model/types";

export type NameTarget =
  { kind: "area"; area: Area | null } | { kind: "topic"; topic: Topic | null; areaId: string };

export function NameDialog(props: {
  target: NameTarget;
  writes: StudyWrites;
  onClose: () => void;
  onCreated?: (id: string) => void;
}) {
  const { t } = useTranslation("study");
  const { target } = props;
  const existing = target.kind === "area" ? target.area : target.topic;
  const [name, setName] = useState(existing?.name ?? "");
  const [icon, setIcon] = useState<AreaIcon | null>(
    target.kind === "area" ? (target.area?.icon ?? null) : null,
  );
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const formId = useId();
  const isNew = existing === null;
  const title =
    target.kind === "area"
      ? t(isNew ? "nameDialog.newArea" : "nameDialog.renameArea")
      : t(isNew ? "nameDialog.newTopic" : "nameDialog.renameTopic");
  const description = isNew
    ? t(target.kind === "area" ? "nameDialog.newAreaText" : "nameDialog.newTopicText")
    : undefined;

  const submit = async () => {
    const trimmed = name.trim();
    if (!trimmed) {
      setError(t("nameDialog.required"));
      return;
    }
    setBusy(true);
    setError(null);
    const id = existing?.id ?? newId();
    const outcome =
      target.kind === "area"
        ? await props.writes.saveArea(id, { name: trimmed, icon })
        : await props.writes.saveTopic(id, {
            area_id: target.topic?.area_id ?? target.areaId,
            name: trimmed,
          });
    setBusy(false);
    if (!outcome.ok) {
      setError(describeError(outcome.error));
      return;
    }
    props.onClose();
    if (isNew) props.onCreated?.(id);
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && !busy && props.onClose()}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="quiet" onClick={props.onClose} disabled={busy}>
            {t("nameDialog.cancel")}
          </Button>
          <Button type="submit" form={formId} loading={busy}>
            {t(isNew ? "nameDialog.create" : "nameDialog.save")}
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
        <Field label={t("nameDialog.name")} error={error ?? undefined} required>
          <Input
            value={name}
            maxLength={target.kind === "area" ? areaNameLimit : topicNameLimit}
            placeholder={t(
              target.kind === "area" ? "nameDialog.areaPlaceholder" : "nameDialog.topicPlaceholder",
            )}
            autoFocus
            onChange={(event) => setName(event.target.value)}
          />
        </Field>
        {target.kind === "area" && (
          <fieldset className="qm-study-icons">
            <legend>{t("nameDialog.icon")}</legend>
            <IconChoice
              label={t("nameDialog.noIcon")}
              chosen={icon === null}
              onChoose={() => setIcon(null)}
            >
              <span aria-hidden="true">–</span>
            </IconChoice>
            {areaIcons.map((key) => {
              const Picture = areaIconPictures[key];
              return (
                <IconChoice
                  key={key}
                  label={t(`icons.${key}`)}
                  chosen={icon === key}
                  onChoose={() => setIcon(key)}
                >
                  <Picture size={18} aria-hidden="true" />
                </IconChoice>
              );
            })}
          </fieldset>
        )}
      </form>
    </Dialog>
  );
}

function IconChoice(props: {
  label: string;
  chosen: boolean;
  onChoose: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className="qm-study-icon-choice"
      aria-label={props.label}
      title={props.label}
      aria-pressed={props.chosen}
      onClick={props.onChoose}
    >
      {props.children}
    </button>
  );
}

/** A confirmation with its own words on both buttons, waiting for the write. */
export function ConfirmDelete(props: {
  title: string;
  text: ReactNode;
  keepLabel: string;
  confirmLabel: string;
  run: () => Promise<WriteOutcome | boolean>;
  onClose: () => void;
  onDone?: () => void;
}) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const confirm = async () => {
    setBusy(true);
    setError(null);
    const outcome = await props.run();
    setBusy(false);
    if (typeof outcome === "object" && !outcome.ok) {
      setError(describeError(outcome.error));
      return;
    }
    props.onClose();
    props.onDone?.();
  };
  return (
    <Dialog
      open
      size="sm"
      hideClose
      onOpenChange={(open) => !open && !busy && props.onClose()}
      title={props.title}
      description={props.text}
      footer={
        <>
          <Button variant="quiet" onClick={props.onClose} disabled={busy}>
            {props.keepLabel}
          </Button>
          <Button variant="danger" loading={busy} onClick={() => void confirm()}>
            {props.confirmLabel}
          </Button>
        </>
      }
    >
      {error && <FormAlert>{error}</FormAlert>}
    </Dialog>
  );
}
