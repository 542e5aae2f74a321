// The pieces of the library and area pages: cards, the session banner, the
// exams button, the status picker and the delete dialogs.
import { Button } from "@quillmoor/ui";
import { Link, useNavigate } from "@tanstack/react-router";
import { CalendarClock, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useToday } from "../../../core/time/TodayProvider";
import { useExams, type StudyWrites } from "../api";
import { daysLeft, daysText, nearestCountdown } from "../model/exams";
import { clockText, secondsOf, studyTimeText, topicsOf } from "../model/library";
import { elapsedNow } from "../model/session";
import {
  knowledgeStatuses,
  type Area,
  type KnowledgeStatus,
  type Library,
  type Topic,
} from "../model/types";
import { useHiddenBanner, useTick } from "../useStudy";
import { ConfirmDelete } from "./Dialogs";
import { AreaMark, Dashes, StatusMark, TaskRing } from "./Marks";
import { Menu } from "./Menu";

export function AreaCard(props: {
  area: Area;
  library: Library;
  onRename: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation("study");
  const navigate = useNavigate();
  const { area } = props;
  const topics = topicsOf(props.library, area.id);
  const open = () =>
    void navigate({ to: "/tools/study-desk/areas/$areaId", params: { areaId: area.id } });
  return (
    <article className="qm-study-card qm-study-area-card">
      <button
        type="button"
        className="qm-study-card__open"
        aria-label={t("area.open", { name: area.name })}
        onClick={open}
      />
      <div className="qm-study-card__head">
        <AreaMark icon={area.icon} />
        <Menu
          label={t("area.menu", { name: area.name })}
          items={[
            { label: t("menu.rename"), run: props.onRename },
            { label: t("menu.delete"), run: props.onDelete, tone: "danger" },
          ]}
        />
      </div>
      <h3 className="qm-study-card__title">{area.name}</h3>
      <p className="qm-study-card__meta">{t("area.topics", { count: topics.length })}</p>
      <Dashes topics={topics} />
      <p className="qm-study-card__time">{studyTimeText(secondsOf(topics))}</p>
    </article>
  );
}

export function TopicCard(props: {
  topic: Topic;
  writes: StudyWrites;
  onRename: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation("study");
  const navigate = useNavigate();
  const { topic } = props;
  const open = () =>
    void navigate({ to: "/tools/study-desk/topics/$topicId", params: { topicId: topic.id } });
  return (
    <article className="qm-study-card qm-study-topic-card" data-status={topic.status}>
      <button
        type="button"
        className="qm-study-card__open"
        aria-label={t("topic.open", { name: topic.name })}
        onClick={open}
      />
      <div className="qm-study-card__head">
        <StatusMark status={topic.status} size={18} />
        <Menu
          label={t("topic.menu", { name: topic.name })}
          items={[
            ...knowledgeStatuses.map((status) => ({
              label: t(`status.${status}`),
              checked: topic.status === status,
              run: () => void props.writes.setTopicStatus(topic.id, status),
            })),
            { label: t("menu.rename"), run: props.onRename },
            { label: t("menu.delete"), run: props.onDelete, tone: "danger" as const },
          ]}
        />
      </div>
      <h3 className="qm-study-card__title">{topic.name}</h3>
      <p className="qm-study-card__meta">
        {studyTimeText(topic.total_seconds)} · {t(`status.${topic.status}`)}
      </p>
      <p className="qm-study-card__tasks">
        {topic.tasks_total > 0 && (
          <TaskRing
            done={topic.tasks_done}
            total={topic.tasks_total}
            label={t("topic.ring", { done: topic.tasks_done, total: topic.tasks_total })}
          />
        )}
        {t("topic.tasks", { done: topic.tasks_done, total: topic.tasks_total })}
      </p>
    </article>
  );
}

/** The open session, named and ticking, on the library and area pages. */
export function SessionBanner(props: { library: Library }) {
  const { t } = useTranslation("study");
  const session = props.library.open_session;
  const [hidden, hide] = useHiddenBanner();
  const now = useTick(session?.state === "running");
  const topic = session ? props.library.topics.find((x) => x.id === session.topic_id) : undefined;
  if (!session || !topic || hidden === session.id) return null;
  return (
    <div className="qm-study-banner" role="status" data-state={session.state}>
      <span className="qm-study-banner__dot" aria-hidden="true" />
      <span className="qm-study-banner__text">
        {t(session.state === "running" ? "banner.running" : "banner.paused", { topic: topic.name })}
      </span>
      <span className="qm-study-banner__clock">{clockText(elapsedNow(session, now))}</span>
      <Link
        className="qm-study-banner__link"
        to="/tools/study-desk/topics/$topicId"
        params={{ topicId: topic.id }}
      >
        {t("banner.open")}
      </Link>
      <button
        type="button"
        className="qm-study-icon-button"
        aria-label={t("banner.hide")}
        title={t("banner.hide")}
        onClick={() => hide(session.id)}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}

/** "Exams", with the days to the nearest exam that counts down. */
export function ExamsButton() {
  const { t } = useTranslation("study");
  const today = useToday();
  const exams = useExams();
  const nearest = exams.data ? nearestCountdown(exams.data, today) : null;
  const days = nearest ? daysText(daysLeft(nearest, today)) : null;
  const daysWords = days ? t(days.key, { count: days.count }) : "";
  return (
    <Button asChild variant="quiet" icon={<CalendarClock size={16} />}>
      <Link
        to="/tools/study-desk/exams"
        title={nearest ? t("examsButtonTitle", { name: nearest.name, days: daysWords }) : undefined}
        data-testid="study-exams-button"
      >
        {t("examsButton")}
        {nearest ? ` · ${daysWords}` : ""}
      </Link>
    </Button>
  );
}

export function StatusPicker(props: {
  status: KnowledgeStatus;
  onChange: (status: KnowledgeStatus) => void;
}) {
  const { t } = useTranslation("study");
  return (
    <section
      className="qm-study-panel qm-study-status"
      data-tour="status"
      aria-labelledby="qm-study-status-title"
    >
      <h2 id="qm-study-status-title" className="qm-study-panel__title">
        {t("status.title")}
      </h2>
      <p className="qm-study-panel__hint">{t("status.explain")}</p>
      <div
        role="radiogroup"
        aria-labelledby="qm-study-status-title"
        className="qm-study-status__choices"
      >
        {knowledgeStatuses.map((status) => (
          <button
            key={status}
            type="button"
            role="radio"
            aria-checked={props.status === status}
            className="qm-study-status__choice"
            data-status={status}
            onClick={() => props.status !== status && props.onChange(status)}
          >
            <StatusMark status={status} />
            {t(`status.${status}`)}
          </button>
        ))}
      </div>
    </section>
  );
}

export function DeleteAreaDialog(props: {
  area: Area;
  library: Library;
  writes: StudyWrites;
  onClose: () => void;
  onDone?: () => void;
}) {
  const { t } = useTranslation("study");
  const topics = topicsOf(props.library, props.area.id);
  const session = props.library.open_session;
  const running = session !== null && topics.some((topic) => topic.id === session.topic_id);
  const text = t("deleteDialog.area", {
    topics: topics.length,
    time: studyTimeText(secondsOf(topics)),
  });
  return (
    <ConfirmDelete
      title={t("deleteDialog.title", { name: props.area.name })}
      text={running ? `${text} ${t("deleteDialog.session")}` : text}
      keepLabel={t("deleteDialog.keep")}
      confirmLabel={t("deleteDialog.confirm")}
      run={() => props.writes.deleteArea(props.area.id)}
      onClose={props.onClose}
      {...(props.onDone ? { onDone: props.onDone } : {})}
    />
  );
}

export function DeleteTopicDialog(props: {
  topic: Topic;
  library: Library;
  writes: StudyWrites;
  onClose: () => void;
  onDone?: () => void;
}) {
  const { t } = useTranslation("study");
  const { topic } = props;
  const running = props.library.open_session?.topic_id === topic.id;
  const text = t("deleteDialog.topic", {
    tasks: topic.tasks_total,
    time: studyTimeText(topic.total_seconds),
  });
  return (
    <ConfirmDelete
      title={t("deleteDialog.title", { name: topic.name })}
      text={running ? `${text} ${t("deleteDialog.session")}` : text}
      keepLabel={t("deleteDialog.keep")}
      confirmLabel={t("deleteDialog.confirm")}
      run={() => props.writes.deleteTopic(topic.id)}
      onClose={props.onClose}
      {...(props.onDone ? { onDone: props.onDone } : {})}
    />
  );
}
