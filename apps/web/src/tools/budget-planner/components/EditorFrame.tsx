// The frame of every planner editor: a form in the one dialog, with a title,
// a description, and a footer with delete, "Cancel" and the submit button.
import { Button, Dialog } from "@quillmoor/ui";
import { useState, type FormEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

export interface EditorFrameProps {
  title: string;
  description?: string;
  submitLabel?: string;
  onSubmit: () => void;
  onClose: () => void;
  /** Offered when the editor can delete; `deleteBlocked` disables it with its reason. */
  onDelete?: () => void;
  deleteBlocked?: string | null;
  confirmText?: string;
  busy?: boolean;
  children: ReactNode;
}

export function EditorFrame(props: EditorFrameProps) {
  const { t } = useTranslation("budget");
  const [confirming, setConfirming] = useState(false);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSubmit();
  };
  const footer = confirming ? (
    <div className="qm-budget-editor__confirm" role="alert">
      <span>{props.confirmText ?? t("editor.confirmDelete")}</span>
      <div className="qm-budget-editor__buttons">
        <Button variant="quiet" onClick={() => setConfirming(false)}>
          {t("editor.keep")}
        </Button>
        <Button variant="danger" onClick={() => props.onDelete?.()}>
          {t("editor.delete")}
        </Button>
      </div>
    </div>
  ) : (
    <div className="qm-budget-editor__footer">
      {props.onDelete && (
        <div className="qm-budget-editor__delete">
          <Button
            variant="quiet"
            className="qm-budget-danger-text"
            disabled={Boolean(props.deleteBlocked)}
            onClick={() => setConfirming(true)}
          >
            {t("editor.delete")}
          </Button>
          {props.deleteBlocked && <small>{props.deleteBlocked}</small>}
        </div>
      )}
      <div className="qm-budget-editor__buttons">
        <Button variant="quiet" onClick={props.onClose}>
          {t("editor.cancel")}
        </Button>
        <Button type="submit" form="qm-budget-editor-form" disabled={props.busy}>
          {props.submitLabel ?? t("editor.save")}
        </Button>
      </div>
    </div>
  );
  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) props.onClose();
      }}
      title={props.title}
      {...(props.description ? { description: props.description } : {})}
      footer={footer}
    >
      <form id="qm-budget-editor-form" className="qm-budget-editor" noValidate onSubmit={submit}>
        {props.children}
      </form>
    </Dialog>
  );
}
