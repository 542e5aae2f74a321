// The one form that puts a little win into a jar, or changes one: used by the
// jar page, the floating jar, the dashboard widget, the study log and Burn it,
// each of which may hand it a text to start from.
import { useState } from "react";
import type { KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { Button, Dialog } from "@quillmoor/ui";
import { useFormat } from "../../../core/format/useFormat";
import { useTimeZone } from "../../../core/time/TodayProvider";
import { saveWin } from "../api";
import type { WinsWriteContext } from "../api";
import { checkText } from "../model/rules";
import { textMax } from "../model/types";

export interface CaptureDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  context: WinsWriteContext;
  /** The jar the note goes into; the current jar when absent. */
  jarId?: string;
  /** A text to start from. */
  prefill?: string;
  /** The note to change, instead of adding one. */
  note?: { id: string; text: string; created_at: string };
  /** Called with the saved note's id once the write is under way. */
  onSaved?: (id: string) => void;
}

export function CaptureDialog(props: CaptureDialogProps) {
  const { t } = useTranslation("wins");
  const editing = props.note !== undefined;
  return (
    <Dialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={editing ? t("capture.editTitle") : t("capture.addTitle")}
      description={editing ? undefined : t("capture.addLead")}
    >
      {props.open ? <CaptureForm {...props} /> : null}
    </Dialog>
  );
}

function CaptureForm({ onOpenChange, context, jarId, prefill, note, onSaved }: CaptureDialogProps) {
  const { t } = useTranslation("wins");
  const format = useFormat();
  const zone = useTimeZone();
  const [text, setText] = useState(note?.text ?? prefill ?? "");
  const checked = checkText(text);
  const used = [...text].length;
  const day = note
    ? format.instant(note.created_at, zone, { dateStyle: "long" })
    : t("capture.today", {
        date: new Intl.DateTimeFormat(format.locale, {
          day: "numeric",
          month: "long",
          timeZone: zone,
        }).format(new Date()),
      });

  const save = () => {
    if (!checked.ok) return;
    const { id } = saveWin(context, {
      text: checked.text,
      ...(note ? { id: note.id } : {}),
      ...(jarId && !note ? { jarId } : {}),
    });
    onOpenChange(false);
    onSaved?.(id);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      save();
    }
  };

  return (
    <div className="qm-wins-capture">
      <p className="qm-wins-capture-day">{day}</p>
      <textarea
        className="qm-wins-capture-text"
        aria-label={note ? t("capture.editTitle") : t("capture.addTitle")}
        rows={5}
        maxLength={textMax}
        placeholder={t("capture.placeholder")}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        autoFocus
      />
      <p className="qm-wins-capture-counter" aria-live="polite">
        {t("capture.counter", { used, max: textMax })}
      </p>
      <Button disabled={!checked.ok} onClick={save}>
        {note ? t("capture.save") : t("capture.add")}
      </Button>
    </div>
  );
}
