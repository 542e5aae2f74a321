import { BookOpen, CalendarDays, CalendarRange, List, PictureInPicture2, Sun } from "lucide-react";
import type { ReactNode } from "react";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Button, ErrorState, IconButton, PageHeader, Skeleton } from "@quillmoor/ui";
import { toasts } from "../../app/toasts";
import { isFloatingSupported, openFloatingWindow } from "../../desktop/floating";
import { addDays } from "../../core/time/localDate";
import { TodoStudyView } from "../study-desk/TodoStudyView";
import { useTodoBoard } from "./api";
import { QuickAdd } from "./components/QuickAdd";
import { TodoViewSections } from "./components/TodoViews";
import { countLabel, selectTodos, viewCounts } from "./model/rules";
import { todoViews } from "./model/types";
import type { TodoBoard, TodoView } from "./model/types";
import { useReadContext, useTodoWrites } from "./useTodoPage";
import "./todo.css";

type Entry = TodoView | "study";

const icons: Record<TodoView, ReactNode> = {
  today: <Sun size={16} aria-hidden="true" />,
  tomorrow: <CalendarDays size={16} aria-hidden="true" />,
  upcoming: <CalendarRange size={16} aria-hidden="true" />,
  all: <List size={16} aria-hidden="true" />,
};

export function TodoPage() {
  const { t } = useTranslation("todo");
  const board = useTodoBoard();
  if (board.data) return <LoadedPage board={board.data} />;
  return (
    <>
      <PageHeader title={t("title")} />
      {board.isError ? (
        <ErrorState
          title={t("loadFailed")}
          action={<Button onClick={() => void board.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <div role="status" aria-label={t("loading")} className="qm-todo-loading">
          <Skeleton />
        </div>
      )}
    </>
  );
}

function LoadedPage({ board }: { board: TodoBoard }) {
  const { t } = useTranslation("todo");
  const [entry, setEntry] = useState<Entry>("today");
  const context = useReadContext(board.today);
  const writes = useTodoWrites();
  const todos = useMemo(() => selectTodos(board), [board]);
  const counts = viewCounts(todos, context);

  const openFloat = () =>
    void openFloatingWindow("todo", entry === "study" ? "today" : entry, t("float.title"), (text) =>
      toasts.show({ tone: "error", title: t("float.openFailed"), description: text }),
    );

  return (
    <>
      <PageHeader
        title={t("title")}
        actions={
          isFloatingSupported() ? (
            <IconButton
              label={t("openFloating")}
              icon={<PictureInPicture2 size={18} />}
              onClick={openFloat}
            />
          ) : undefined
        }
      />
      <div className="qm-todo-page">
        <nav className="qm-todo-nav" aria-label={t("navigation")}>
          <ul>
            {todoViews.map((view) => (
              <li key={view}>
                <button
                  type="button"
                  className="qm-todo-nav__entry"
                  aria-current={entry === view ? "page" : undefined}
                  onClick={() => setEntry(view)}
                >
                  {icons[view]}
                  <span className="qm-todo-nav__label">{t(`views.${view}`)}</span>
                  {countLabel(counts[view]) && (
                    <span className="qm-todo-nav__count">{countLabel(counts[view])}</span>
                  )}
                </button>
              </li>
            ))}
            <li className="qm-todo-nav__study">
              <button
                type="button"
                className="qm-todo-nav__entry"
                aria-current={entry === "study" ? "page" : undefined}
                onClick={() => setEntry("study")}
              >
                <BookOpen size={16} aria-hidden="true" />
                <span className="qm-todo-nav__label">{t("studyDesk")}</span>
              </button>
            </li>
          </ul>
        </nav>
        <div className="qm-todo-main">
          {entry === "study" ? (
            <TodoStudyView />
          ) : (
            <>
              {/* A new view or a new day starts a fresh line on that view's day. */}
              <QuickAdd
                key={`add-${entry}-${board.today}`}
                today={board.today}
                locale={context.locale}
                startDate={
                  entry === "today" || entry === "all" ? board.today : addDays(board.today, 1)
                }
                onAdd={writes.create}
              />
              <TodoViewSections
                key={`view-${entry}`}
                view={entry}
                todos={todos}
                context={context}
                writes={writes}
              />
            </>
          )}
        </div>
      </div>
    </>
  );
}
