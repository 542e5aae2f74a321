import { Check } from "lucide-react";
import { useTranslation } from "react-i18next";
import { isOpen, isOverdue } from "../model/rules";
import { dueLabel } from "../model/labels";
import type { LabelContext } from "../model/labels";
import type { Todo } from "../model/types";

export interface TodoRowProps {
  todo: Todo;
  context: LabelContext;
  expanded?: boolean;
  onToggle: () => void;
  /** Opens or closes the editor; left out where rows cannot be edited. */
  onSelect?: () => void;
}

/** A check button, the title and a quiet line with the day it was due. */
export function TodoRow({ todo, context, expanded, onToggle, onSelect }: TodoRowProps) {
  const { t } = useTranslation("todo");
  const done = !isOpen(todo);
  const meta = [
    dueLabel(todo, context),
    todo.study ? `${t("studyDesk")} · ${todo.study.topic_name}` : "",
  ]
    .filter(Boolean)
    .join(" · ");
  const overdue = isOverdue(todo, context.today, context.now);
  return (
    <div className={["qm-todo-row", done && "qm-todo-row--done"].filter(Boolean).join(" ")}>
      <button
        type="button"
        className="qm-todo-row__check"
        aria-label={t("check", { title: todo.title })}
        aria-pressed={done}
        onClick={onToggle}
      >
        {done && <Check size={14} aria-hidden="true" />}
      </button>
      {onSelect ? (
        <button
          type="button"
          className="qm-todo-row__body"
          aria-expanded={expanded}
          onClick={onSelect}
        >
          <RowText title={todo.title} meta={meta} overdue={overdue} />
        </button>
      ) : (
        <div className="qm-todo-row__body">
          <RowText title={todo.title} meta={meta} overdue={overdue} />
        </div>
      )}
    </div>
  );
}

function RowText(props: { title: string; meta: string; overdue: boolean }) {
  return (
    <>
      <span className="qm-todo-row__title">{props.title}</span>
      {props.meta && (
        <span
          className={["qm-todo-row__meta", props.overdue && "qm-todo-row__meta--overdue"]
            .filter(Boolean)
            .join(" ")}
        >
          {props.meta}
        </span>
      )}
    </>
  );
}
