// A workspace text that saves itself: 900 ms after the last keystroke, when
// it loses focus, and once more when it goes away with text not yet stored.
import { Button } from "@quillmoor/ui";
import { LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { StudyWrites } from "../api";
import { workspaceTextLimit, type WorkspaceField as FieldName } from "../model/types";
import { setUnsaved } from "../unsaved";

export const autosaveDelayMs = 900;

type SaveState = "idle" | "dirty" | "saving" | "saved" | "failed";

export function WorkspaceField(props: {
  topicId: string;
  field: FieldName;
  value: string;
  writes: StudyWrites;
  label?: string;
  rows?: number;
  tour?: string;
}) {
  const { t } = useTranslation("study");
  const { topicId, field, writes } = props;
  const id = useId();
  const mark = `${topicId}:${field}`;
  const [draft, setDraft] = useState(props.value);
  const [state, setState] = useState<SaveState>("idle");
  const draftRef = useRef(props.value);
  const baseRef = useRef(props.value);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const save = useCallback(async () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const sent = draftRef.current;
    if (sent === baseRef.current) return;
    setState("saving");
    const outcome = await writes.saveWorkspaceField(topicId, field, sent);
    if (!outcome.ok) {
      setState("failed");
      return;
    }
    baseRef.current = outcome.value;
    if (draftRef.current === sent) {
      setState("saved");
      if (outcome.value === draftRef.current) setUnsaved(mark, false);
    }
  }, [writes, topicId, field, mark]);

  // A new value from elsewhere replaces a draft that holds nothing of its own.
  useEffect(() => {
    if (draftRef.current === baseRef.current) {
      draftRef.current = props.value;
      setDraft(props.value);
    }
    baseRef.current = props.value;
  }, [props.value]);

  // Leaving with text not yet stored saves it once more.
  const saveRef = useRef(save);
  useEffect(() => {
    saveRef.current = save;
  }, [save]);
  useEffect(
    () => () => {
      if (draftRef.current === baseRef.current) return;
      void saveRef.current().finally(() => setUnsaved(mark, false));
    },
    [mark],
  );

  const change = (text: string) => {
    draftRef.current = text;
    setDraft(text);
    setState("dirty");
    setUnsaved(mark, text !== baseRef.current);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => void save(), autosaveDelayMs);
  };

  const label = props.label ?? t(`workspace.${field}`);
  return (
    <div className="qm-study-field" data-tour={props.tour}>
      <div className="qm-study-field__head">
        <label htmlFor={id} className="qm-study-field__label">
          {label}
        </label>
        <SaveStateText state={state} onRetry={() => void save()} />
      </div>
      <textarea
        id={id}
        className="qm-study-textarea"
        rows={props.rows ?? 4}
        maxLength={workspaceTextLimit}
        placeholder={t(`workspace.${field}Placeholder`)}
        value={draft}
        onChange={(event) => change(event.target.value)}
        onBlur={() => void save()}
      />
    </div>
  );
}

function SaveStateText(props: { state: SaveState; onRetry: () => void }) {
  const { t } = useTranslation("study");
  switch (props.state) {
    case "idle":
      return null;
    case "dirty":
      return <span className="qm-study-field__state">{t("workspace.dirty")}</span>;
    case "saving":
      return (
        <span className="qm-study-field__state">
          <LoaderCircle size={14} className="qm-study-spin" aria-hidden="true" />
          {t("workspace.saving")}
        </span>
      );
    case "saved":
      return <span className="qm-study-field__state">{t("workspace.saved")}</span>;
    case "failed":
      return (
        <span className="qm-study-field__state" data-tone="error" role="alert">
          {t("workspace.failed")}
          <Button size="sm" variant="quiet" onClick={props.onRetry}>
            {t("workspace.retry")}
          </Button>
        </span>
      );
  }
}
