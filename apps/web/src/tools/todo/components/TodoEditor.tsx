import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Button, DatePicker, Field, Input, useFieldControl } from "@quillmoor/ui";
import { noteLimit, titleLimit } from "../model/changes";
import type { TodoChanges } from "../model/changes";
import type { Todo } from "../model/types";

export interface TodoEditorProps {
  todo: Todo;
  today: string;
  onChange: (changes: TodoChanges) => void;
  onDelete: () => void;
  onClose: () => void;
}

/** Title and note save on leaving the field; the day saves when picked. */
export function TodoEditor({ todo, today, onChange, onDelete, onClose }: TodoEditorProps) {
  const { t } = useTranslation("todo");
  const [title, setTitle] = useState(todo.title);
  const [note, setNote] = useState(todo.note ?? "");
  // A change from elsewhere (another window, the service) replaces the fields.
  const [shown, setShown] = useState({ title: todo.title, note: todo.note });
  if (shown.title !== todo.title || shown.note !== todo.note) {
    if (shown.title !== todo.title) setTitle(todo.title);
    if (shown.note !== todo.note) setNote(todo.note ?? "");
    setShown({ title: todo.title, note: todo.note });
  }

  const saveTitle = () => {
    const trimmed = title.trim();
    if (trimmed && trimmed !== todo.title) onChange({ title: trimmed });
    else setTitle(todo.title);
  };
  const saveNote = () => {
    if (note === (todo.note ?? "")) return;
    onChange({ note: note.trim() ? note : null });
  };

  return (
    <section className="qm-todo-editor" aria-label={t("editor.heading")}>
      <Field label={t("editor.title")}>
        <Input
          value={title}
          maxLength={titleLimit}
          onChange={(event) => setTitle(event.target.value)}
          onBlur={saveTitle}
        />
      </Field>
      <Field label={t("editor.note")}>
        <NoteArea value={note} onChange={setNote} onBlur={saveNote} />
      </Field>
      <Field label={t("editor.day")}>
        <DatePicker
          value={todo.due_date ?? today}
          today={today}
          onChange={(date) => {
            if (date && date !== todo.due_date) onChange({ due_date: date });
          }}
        />
      </Field>
      <div className="qm-todo-editor__actions">
        <Button
          variant="quiet"
          onClick={() => {
            onDelete();
            onClose();
          }}
        >
          {t("editor.delete")}
        </Button>
        <Button variant="brand" onClick={onClose}>
          {t("editor.done")}
        </Button>
      </div>
    </section>
  );
}

function NoteArea(props: { value: string; onChange: (value: string) => void; onBlur: () => void }) {
  const { t } = useTranslation("todo");
  const control = useFieldControl();
  return (
    <textarea
      id={control?.id}
      className="qm-input qm-todo-editor__note"
      rows={2}
      maxLength={noteLimit}
      placeholder={t("editor.notePlaceholder")}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
      onBlur={props.onBlur}
    />
  );
}
