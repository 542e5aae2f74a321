// The to-do list's way into the study desk: down from the areas to a topic,
// whose to-dos can be added and ticked here. The words are the to-do list's.
import { Button } from "@quillmoor/ui";
import { Check, ChevronRight, PictureInPicture2 } from "lucide-react";
import { Fragment, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { newId } from "../../core/outbox/newId";
import { isFloatingSupported, openFloatingWindow } from "../../desktop/floating";
import { useLibrary, useTopicDetail } from "./api";
import { topicsOf } from "./model/library";
import { tasksInOrder } from "./model/tasks";
import { taskTitleLimit, type Topic } from "./model/types";
import { useStudyWrites } from "./useStudy";

type Place = { areaId: string | null; topicId: string | null };

export function TodoStudyView() {
  const { t } = useTranslation("todo");
  const library = useLibrary();
  const [place, setPlace] = useState<Place>({ areaId: null, topicId: null });
  const data = library.data;
  const area = data?.areas.find((a) => a.id === place.areaId) ?? null;
  const topic = data?.topics.find((x) => x.id === place.topicId) ?? null;
  const trail = [
    { label: t("studyDesk"), go: () => setPlace({ areaId: null, topicId: null }) },
    ...(area ? [{ label: area.name, go: () => setPlace({ areaId: area.id, topicId: null }) }] : []),
    ...(area && topic ? [{ label: topic.name, go: null }] : []),
  ];
  return (
    <section className="qm-todo-section" aria-label={t("studyDesk")}>
      <nav aria-label={t("studyTrail")} className="qm-todo-study-trail">
        {trail.map((step, i) => (
          <Fragment key={i}>
            {i > 0 && <ChevronRight size={14} aria-hidden="true" />}
            {step.go && i < trail.length - 1 ? (
              <button type="button" className="qm-todo-study-link" onClick={step.go}>
                {step.label}
              </button>
            ) : (
              <h2 className="qm-todo-section__heading" aria-current="page">
                {step.label}
              </h2>
            )}
          </Fragment>
        ))}
      </nav>
      {!data ? null : area && topic ? (
        <TopicTasks topic={topic} />
      ) : area ? (
        <Entries
          entries={topicsOf(data, area.id).map((x) => ({
            id: x.id,
            name: x.name,
            meta: t("studyDone", { done: x.tasks_done, total: x.tasks_total }),
          }))}
          onOpen={(topicId) => setPlace({ areaId: area.id, topicId })}
        />
      ) : (
        <Entries
          entries={data.areas.map((a) => ({
            id: a.id,
            name: a.name,
            meta: t("studyTopics", { count: topicsOf(data, a.id).length }),
          }))}
          onOpen={(areaId) => setPlace({ areaId, topicId: null })}
        />
      )}
    </section>
  );
}

function Entries(props: {
  entries: { id: string; name: string; meta: string }[];
  onOpen: (id: string) => void;
}) {
  const { t } = useTranslation("todo");
  if (props.entries.length === 0) return <p className="qm-todo-empty">{t("studyEmpty")}</p>;
  return (
    <ul className="qm-todo-study-list">
      {props.entries.map((entry) => (
        <li key={entry.id}>
          <button
            type="button"
            className="qm-todo-row qm-todo-study-entry"
            onClick={() => props.onOpen(entry.id)}
          >
            <span className="qm-todo-row__title">{entry.name}</span>
            <span className="qm-todo-row__meta">{entry.meta}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

function TopicTasks({ topic }: { topic: Topic }) {
  const { t } = useTranslation("todo");
  const detail = useTopicDetail(topic.id);
  const writes = useStudyWrites();
  const [text, setText] = useState("");
  const tasks = detail.data ? tasksInOrder(detail.data.tasks) : [];
  return (
    <>
      <form
        className="qm-todo-study-add"
        onSubmit={(event) => {
          event.preventDefault();
          const title = text.trim();
          if (!title) return;
          setText("");
          void writes.saveTask(newId(), { topic_id: topic.id, title, done: false });
        }}
      >
        <input
          className="qm-todo-add__field"
          aria-label={t("studyAdd", { topic: topic.name })}
          placeholder={t("studyAdd", { topic: topic.name })}
          maxLength={taskTitleLimit}
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      </form>
      {isFloatingSupported() && (
        <Button
          variant="ghost"
          size="sm"
          icon={<PictureInPicture2 size={16} />}
          onClick={() =>
            void openFloatingWindow("todo", `study:${topic.id}`, topic.name, (reason) =>
              toasts.show({ tone: "error", title: t("float.openFailed"), description: reason }),
            )
          }
        >
          {t("studyFloat")}
        </Button>
      )}
      {detail.data && tasks.length === 0 && <p className="qm-todo-empty">{t("studyNoTasks")}</p>}
      <ul className="qm-todo-study-list">
        {tasks.map((task) => (
          <li
            key={task.id}
            className={["qm-todo-row", task.done && "qm-todo-row--done"].filter(Boolean).join(" ")}
          >
            <button
              type="button"
              className="qm-todo-row__check"
              aria-label={t("check", { title: task.title })}
              aria-pressed={task.done}
              onClick={() =>
                void writes.saveTask(task.id, {
                  topic_id: task.topic_id,
                  title: task.title,
                  done: !task.done,
                })
              }
            >
              {task.done && <Check size={14} aria-hidden="true" />}
            </button>
            <span className="qm-todo-row__body">
              <span className="qm-todo-row__title">{task.title}</span>
            </span>
          </li>
        ))}
      </ul>
    </>
  );
}
