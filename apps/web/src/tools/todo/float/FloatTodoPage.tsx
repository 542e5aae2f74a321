// The to-do list as a small floating window: a view, one line to add, the list.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Button, ErrorState } from "@quillmoor/ui";
import { FloatFrame } from "../../../desktop/float/FloatFrame";
import { useFloatingTopic } from "../../../desktop/float/useFloatingTopic";
import { addDays } from "../../../core/time/localDate";
import { useTodoBoard } from "../api";
import { TodoRow } from "../components/TodoRow";
import { TodoViewSections } from "../components/TodoViews";
import { titleLimit } from "../model/changes";
import { countLabel, isOpen, selectTodos, viewCounts } from "../model/rules";
import { todoViews, type TodoBoard } from "../model/types";
import {
  useReadContext,
  useTodoWrites,
  type TodoPageContext,
  type TodoWrites,
} from "../useTodoPage";
import { parseFloatView, studyTopics, topicTodos, type FloatTodoView } from "./floatView";
import "../todo.css";
import "./floatTodo.css";

export function FloatTodoPage() {
  const { t } = useTranslation("todo");
  const board = useTodoBoard();
  return (
    <FloatFrame title={t("float.title")}>
      {board.data ? (
        <LoadedFloat board={board.data} />
      ) : board.isError ? (
        <ErrorState
          title={t("loadFailed")}
          action={<Button onClick={() => void board.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <p role="status" className="qm-todo-empty">
          {t("loading")}
        </p>
      )}
    </FloatFrame>
  );
}

function LoadedFloat({ board }: { board: TodoBoard }) {
  const { t } = useTranslation("todo");
  const stored = useFloatingTopic("todo");
  // A new opening of the window (a new stored topic) wins over the view picked here.
  const [picked, setPicked] = useState<{ topic: string | null; view: FloatTodoView }>(() => ({
    topic: stored,
    view: parseFloatView(stored),
  }));
  const view = picked.topic === stored ? picked.view : parseFloatView(stored);
  const setView = (next: FloatTodoView) => setPicked({ topic: stored, view: next });
  const context = useReadContext(board.today);
  const writes = useTodoWrites();
  const todos = useMemo(() => selectTodos(board), [board]);
  const counts = viewCounts(todos, context);
  const topics = studyTopics(todos);

  return (
    <div className="qm-float-todo">
      <select
        className="qm-float-todo__view"
        aria-label={t("float.view")}
        value={view}
        onChange={(event) => setView(parseFloatView(event.target.value))}
      >
        {todoViews.map((entry) => (
          <option key={entry} value={entry}>
            {[t(`views.${entry}`), countLabel(counts[entry])].filter(Boolean).join(" · ")}
          </option>
        ))}
        {topics.length > 0 && <hr />}
        {topics.map((topic) => (
          <option key={topic.view} value={topic.view}>
            {`${t("studyDesk")} · ${topic.name}`}
          </option>
        ))}
      </select>
      {view.startsWith("study:") ? (
        <TopicList
          todos={topicTodos(todos, view as `study:${string}`)}
          context={context}
          writes={writes}
        />
      ) : (
        <>
          <FloatQuickAdd
            key={`${view}-${board.today}`}
            day={view === "tomorrow" ? addDays(board.today, 1) : board.today}
            writes={writes}
          />
          <TodoViewSections
            key={`view-${view}`}
            view={view as (typeof todoViews)[number]}
            todos={todos}
            context={context}
            writes={writes}
          />
        </>
      )}
    </div>
  );
}

function FloatQuickAdd({ day, writes }: { day: string; writes: TodoWrites }) {
  const { t } = useTranslation("todo");
  const [text, setText] = useState("");
  return (
    <input
      className="qm-float-todo__add"
      aria-label={t("newTodo")}
      placeholder={t("placeholder")}
      maxLength={titleLimit}
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
        const title = text.trim().slice(0, titleLimit);
        if (!title) return;
        setText("");
        writes.create({
          title,
          kind: "todo",
          list_id: null,
          due_date: day,
          due_time: null,
          remind_before: null,
        });
      }}
    />
  );
}

function TopicList(props: {
  todos: ReturnType<typeof topicTodos>;
  context: TodoPageContext;
  writes: TodoWrites;
}) {
  const { t } = useTranslation("todo");
  if (props.todos.length === 0) return <p className="qm-todo-empty">{t("float.topicEmpty")}</p>;
  return (
    <ul className="qm-todo-list">
      {props.todos.map((todo) => (
        <li key={todo.id}>
          <TodoRow
            todo={todo}
            context={props.context}
            onToggle={() => props.writes.update(todo.id, { completed: isOpen(todo) })}
          />
        </li>
      ))}
    </ul>
  );
}
