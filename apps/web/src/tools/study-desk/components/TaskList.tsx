// A topic's to-dos: add a small step, tick it, rename or delete it.
import { Button, Checkbox, Input } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { newId } from "../../../core/outbox/newId";
import type { StudyWrites } from "../api";
import { renamedTitle, tasksInOrder } from "../model/tasks";
import { taskTitleLimit, type Task, type TopicDetail } from "../model/types";
import { Menu } from "./Menu";

export function TaskList(props: { detail: TopicDetail; writes: StudyWrites }) {
  const { t } = useTranslation("study");
  const { detail, writes } = props;
  const [text, setText] = useState("");
  const tasks = tasksInOrder(detail.tasks);
  const done = tasks.filter((task) => task.done).length;
  const add = () => {
    const title = text.trim();
    if (!title) return;
    setText("");
    void writes.saveTask(newId(), { topic_id: detail.id, title, done: false });
  };
  return (
    <section
      className="qm-study-panel qm-study-tasks"
      data-tour="tasks"
      aria-labelledby="qm-study-tasks-title"
    >
      <div className="qm-study-panel__head">
        <h2 id="qm-study-tasks-title" className="qm-study-panel__title">
          {t("tasks.title")}
        </h2>
        {tasks.length > 0 && (
          <span className="qm-study-panel__hint">
            {t("tasks.count", { done, total: tasks.length })}
          </span>
        )}
      </div>
      <form
        className="qm-study-tasks__add"
        onSubmit={(event) => {
          event.preventDefault();
          add();
        }}
      >
        <Input
          aria-label={t("tasks.add")}
          placeholder={t("tasks.placeholder")}
          maxLength={taskTitleLimit}
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <Button type="submit" disabled={text.trim() === ""}>
          {t("tasks.addButton")}
        </Button>
      </form>
      {tasks.length === 0 ? (
        <p className="qm-study-none">{t("tasks.empty")}</p>
      ) : (
        <ul className="qm-study-tasks__list">
          {tasks.map((task) => (
            <TaskRow key={task.id} task={task} writes={writes} />
          ))}
        </ul>
      )}
    </section>
  );
}

function TaskRow(props: { task: Task; writes: StudyWrites }) {
  const { t } = useTranslation("study");
  const { task, writes } = props;
  const [editing, setEditing] = useState<string | null>(null);
  const save = (done: boolean, title = task.title) =>
    void writes.saveTask(task.id, { topic_id: task.topic_id, title, done });
  const rename = () => {
    const title = editing === null ? null : renamedTitle(task, editing);
    setEditing(null);
    if (title) save(task.done, title);
  };
  if (editing !== null) {
    return (
      <li className="qm-study-task" data-editing="true">
        <Input
          aria-label={t("tasks.edit", { title: task.title })}
          maxLength={taskTitleLimit}
          value={editing}
          autoFocus
          onChange={(event) => setEditing(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              rename();
            } else if (event.key === "Escape") {
              event.preventDefault();
              setEditing(null);
            }
          }}
        />
        <Button size="sm" variant="quiet" onClick={() => setEditing(null)}>
          {t("tasks.cancel")}
        </Button>
      </li>
    );
  }
  return (
    <li className="qm-study-task" data-done={task.done ? "true" : undefined}>
      <Checkbox
        label={task.title}
        checked={task.done}
        onCheckedChange={(checked) => save(checked)}
      />
      <Menu
        label={t("tasks.menu", { title: task.title })}
        items={[
          { label: t("menu.rename"), run: () => setEditing(task.title) },
          {
            label: t("menu.delete"),
            tone: "danger",
            run: () => void writes.deleteTask(task.topic_id, task.id),
          },
        ]}
      />
    </li>
  );
}
