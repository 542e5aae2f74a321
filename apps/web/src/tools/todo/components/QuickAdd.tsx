import { CalendarDays } from "lucide-react";
import { useId, useState } from "react";
import { useTranslation } from "react-i18next";
import { Input } from "@quillmoor/ui";
import { addDays } from "../../../core/time/localDate";
import { titleLimit } from "../model/changes";
import type { CreateTodoInput } from "../model/changes";
import { shortDate } from "../model/labels";
import { MonthPanel } from "./MonthPanel";

export interface QuickAddProps {
  today: string;
  locale: string;
  /** The day the chips start on. */
  startDate: string;
  onAdd: (input: CreateTodoInput) => void;
}

/** One line and a day: Enter adds the to-do and the day stays for the next one. */
export function QuickAdd({ today, locale, startDate, onAdd }: QuickAddProps) {
  const { t } = useTranslation("todo");
  const [date, setDate] = useState(startDate);
  const [text, setText] = useState("");
  const [panelOpen, setPanelOpen] = useState(false);
  const panelId = useId();
  const tomorrow = addDays(today, 1);
  const otherDay = date !== today && date !== tomorrow;

  const submit = () => {
    const title = text.trim().slice(0, titleLimit);
    if (!title) return;
    setText("");
    onAdd({
      title,
      kind: "todo",
      list_id: null,
      due_date: date,
      due_time: null,
      remind_before: null,
    });
  };

  const chip = (value: string, label: string) => (
    <button
      type="button"
      className="qm-todo-chip"
      aria-pressed={date === value}
      onClick={() => {
        setDate(value);
        setPanelOpen(false);
      }}
    >
      {label}
    </button>
  );

  return (
    <div className="qm-todo-add">
      <div className="qm-todo-add__chips">
        {chip(today, t("views.today"))}
        {chip(tomorrow, t("views.tomorrow"))}
        <button
          type="button"
          className="qm-todo-chip"
          aria-pressed={otherDay}
          aria-expanded={panelOpen}
          aria-controls={panelId}
          aria-label={otherDay ? `${t("chooseDay")}: ${shortDate(date, locale)}` : t("chooseDay")}
          onClick={() => setPanelOpen((open) => !open)}
        >
          <CalendarDays size={14} aria-hidden="true" />
          {otherDay && <span>{shortDate(date, locale)}</span>}
        </button>
      </div>
      {panelOpen && (
        <div id={panelId}>
          <MonthPanel
            value={date}
            today={today}
            locale={locale}
            onPick={(picked) => {
              setDate(picked);
              setPanelOpen(false);
            }}
          />
        </div>
      )}
      <Input
        className="qm-todo-add__field"
        aria-label={t("newTodo")}
        placeholder={t("placeholder")}
        maxLength={titleLimit}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && !event.nativeEvent.isComposing) {
            event.preventDefault();
            submit();
          }
        }}
      />
    </div>
  );
}
