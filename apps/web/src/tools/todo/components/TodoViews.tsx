import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "@quillmoor/ui";
import { addDays } from "../../../core/time/localDate";
import type { TodoChanges } from "../model/changes";
import { dayAndMonth, dayHeading } from "../model/labels";
import {
  allSplit,
  dateGroups,
  isOpen,
  nextSevenDays,
  todayList,
  tomorrowList,
} from "../model/rules";
import type { Todo, TodoView } from "../model/types";
import type { TodoPageContext, TodoWrites } from "../useTodoPage";
import { TodoEditor } from "./TodoEditor";
import { TodoRow } from "./TodoRow";

interface Section {
  key: string;
  heading: string | null;
  todos: Todo[];
}

export interface TodoViewProps {
  view: TodoView;
  todos: Todo[];
  context: TodoPageContext;
  writes: TodoWrites;
}

function heading(date: string | null, context: TodoPageContext): string | null {
  return date === null ? null : dayHeading(date, context.today, context.locale, context.words);
}

function sectionsOf(view: TodoView, todos: Todo[], context: TodoPageContext): Section[] {
  const { today } = context;
  switch (view) {
    case "today":
      return [{ key: today, heading: heading(today, context), todos: todayList(todos, context) }];
    case "tomorrow": {
      const tomorrow = addDays(today, 1);
      return [
        { key: tomorrow, heading: heading(tomorrow, context), todos: tomorrowList(todos, context) },
      ];
    }
    case "upcoming":
      return nextSevenDays(todos, context).map((group) => ({
        key: group.date ?? "none",
        heading: heading(group.date, context),
        todos: group.todos,
      }));
    case "all":
      return dateGroups(allSplit(todos, context).open).map((group) => ({
        key: group.date ?? "none",
        heading: heading(group.date, context),
        todos: group.todos,
      }));
  }
}

/** The sections of one view, each row opening its editor below it. */
export function TodoViewSections({ view, todos, context, writes }: TodoViewProps) {
  const { t } = useTranslation("todo");
  const [openId, setOpenId] = useState<string | null>(null);
  const [showDone, setShowDone] = useState(false);
  const sections = sectionsOf(view, todos, context).filter((section) => section.todos.length > 0);
  const done = view === "all" ? allSplit(todos, context).done : [];

  const rows = (list: Todo[]) => (
    <ul className="qm-todo-list">
      {list.map((todo) => (
        <li key={todo.id}>
          <TodoRow
            todo={todo}
            context={context}
            expanded={openId === todo.id}
            onToggle={() => writes.update(todo.id, { completed: isOpen(todo) })}
            onSelect={() => setOpenId(openId === todo.id ? null : todo.id)}
          />
          {openId === todo.id && (
            <TodoEditor
              todo={todo}
              today={context.today}
              onChange={(changes: TodoChanges) => writes.update(todo.id, changes)}
              onDelete={() => writes.remove(todo.id)}
              onClose={() => setOpenId(null)}
            />
          )}
        </li>
      ))}
    </ul>
  );

  return (
    <>
      {sections.length === 0 ? (
        <EmptySection view={view} context={context} />
      ) : (
        sections.map((section) => (
          <section
            key={section.key}
            className="qm-todo-section"
            aria-label={section.heading ?? undefined}
          >
            {section.heading && <h2 className="qm-todo-section__heading">{section.heading}</h2>}
            {rows(section.todos)}
          </section>
        ))
      )}
      {done.length > 0 && (
        <section className="qm-todo-section">
          <Button variant="ghost" aria-expanded={showDone} onClick={() => setShowDone(!showDone)}>
            {t("doneToggle", { count: done.length })}
          </Button>
          {showDone && rows(done)}
        </section>
      )}
    </>
  );
}

function EmptySection({ view, context }: { view: TodoView; context: TodoPageContext }) {
  const { t } = useTranslation("todo");
  const { today, locale } = context;
  const title =
    view === "today"
      ? heading(today, context)
      : view === "tomorrow"
        ? heading(addDays(today, 1), context)
        : view === "upcoming"
          ? t("range", {
              from: dayAndMonth(addDays(today, 1), locale),
              to: dayAndMonth(addDays(today, 7), locale),
            })
          : null;
  const text =
    view === "today"
      ? t("empty.today")
      : view === "upcoming"
        ? t("empty.upcoming")
        : t("empty.day");
  return (
    <section className="qm-todo-section" aria-label={title ?? undefined}>
      {title && <h2 className="qm-todo-section__heading">{title}</h2>}
      <p className="qm-todo-empty">{text}</p>
    </section>
  );
}
