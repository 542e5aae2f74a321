// A topic's workspace: the session panel and the status on the left, the
// goal, what sits and what is unclear, the to-dos and the note for next time
// in the middle, and the notes beside or instead of them.
import { Button, ErrorState, PageHeader, SegmentedControl } from "@quillmoor/ui";
import { useParams } from "@tanstack/react-router";
import { NotebookPen } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { isApiError } from "../../core/api/errors";
import { describeError } from "../../core/api/describeError";
import { prepareAudio } from "../pomodoro-timer/chimes";
import { PlanDialog } from "../pomodoro-timer/components/PlanDialog";
import { useTopicDetail } from "./api";
import { Breadcrumb, LibraryLoading, NotFound, StudyFrame, WithLibrary } from "./components/Frame";
import { StatusPicker } from "./components/Library";
import {
  CurrentSession,
  IntervalDots,
  SessionPanel,
  sessionDisplay,
  usePhaseWords,
} from "./components/SessionPanel";
import { SessionEndedDialog } from "./components/SessionEnded";
import { TaskList } from "./components/TaskList";
import { WorkspaceField } from "./components/WorkspaceField";
import { areaOf, clockText } from "./model/library";
import type { Library, Topic } from "./model/types";
import { useStudyWrites } from "./useStudy";
import { useTopicSession, type SessionView } from "./useSession";

export function TopicPage() {
  const { topicId } = useParams({ strict: false }) as { topicId: string };
  return (
    <StudyFrame>
      <WithLibrary>
        {(library) => {
          const topic = library.topics.find((x) => x.id === topicId);
          return topic ? (
            <TopicView key={topic.id} topic={topic} library={library} />
          ) : (
            <NotFound />
          );
        }}
      </WithLibrary>
    </StudyFrame>
  );
}

const wideQuery = "(min-width: 1280px)";

function useWide(): boolean {
  const [wide, setWide] = useState(
    () => typeof window !== "undefined" && window.matchMedia?.(wideQuery).matches === true,
  );
  useEffect(() => {
    const media = window.matchMedia?.(wideQuery);
    if (!media) return;
    const change = () => setWide(media.matches);
    media.addEventListener("change", change);
    return () => media.removeEventListener("change", change);
  }, []);
  return wide;
}

type NotesLayout = "closed" | "split" | "focus";

function TopicView({ topic, library }: { topic: Topic; library: Library }) {
  const { t } = useTranslation("study");
  const writes = useStudyWrites();
  const detail = useTopicDetail(topic.id);
  const view = useTopicSession({ library, topicId: topic.id, writes, floating: false });
  const area = areaOf(library, topic);
  const wide = useWide();
  const [notes, setNotes] = useState<NotesLayout>("closed");
  const [tab, setTab] = useState<"workspace" | "notes">("workspace");
  const [keepStudying, setKeepStudying] = useState(false);
  const notesFill = wide ? notes === "focus" : tab === "notes";
  const notesShown = wide ? notes !== "closed" : tab === "notes";

  if (detail.isError) {
    if (isApiError(detail.error) && detail.error.status === 404) return <NotFound />;
    return (
      <ErrorState
        title={t("library.topicFailed")}
        description={describeError(detail.error)}
        action={<Button onClick={() => void detail.refetch()}>{t("library.tryAgain")}</Button>}
      />
    );
  }
  if (!detail.data) return <LibraryLoading />;
  const data = detail.data;
  const showTimer = () => {
    setNotes((was) => (was === "focus" ? "split" : was));
    setTab("workspace");
  };

  return (
    <div
      className="qm-study-page qm-study-topic"
      data-tour="openTopic"
      data-notes={wide ? notes : tab}
    >
      <PageHeader
        title={topic.name}
        actions={
          wide ? (
            <Button
              variant={notes === "closed" ? "quiet" : "brand"}
              icon={<NotebookPen size={16} />}
              aria-pressed={notes !== "closed"}
              onClick={() => setNotes((was) => (was === "closed" ? "split" : "closed"))}
              data-tour="notes"
            >
              {t("notes.button")}
            </Button>
          ) : undefined
        }
      />
      <Breadcrumb
        crumbs={[
          { label: t("library.crumb"), to: { kind: "library" } },
          ...(area ? [{ label: area.name, to: { kind: "area" as const, id: area.id } }] : []),
          { label: topic.name },
        ]}
      />
      <h2 className="qm-study-title">{topic.name}</h2>
      {!wide && (
        <SegmentedControl
          label={t("notes.switch")}
          value={tab}
          onValueChange={(value) => setTab(value === "notes" ? "notes" : "workspace")}
          options={[
            { value: "workspace", label: t("notes.workspace") },
            { value: "notes", label: t("notes.button") },
          ]}
        />
      )}
      <div className="qm-study-topic__body" data-tour="workspace">
        {!notesFill && (
          <div className="qm-study-topic__workspace">
            <aside className="qm-study-topic__side">
              <SessionPanel library={library} topic={topic} view={view} />
              <CurrentSession view={view} />
              <StatusPicker
                status={topic.status}
                onChange={(status) => void writes.setTopicStatus(topic.id, status)}
              />
              {!notesShown && (
                <NotesPreview onOpen={() => (wide ? setNotes("split") : setTab("notes"))} />
              )}
            </aside>
            <div className="qm-study-topic__main">
              <WorkspaceField
                topicId={topic.id}
                field="goal"
                value={data.goal}
                writes={writes}
                rows={3}
                tour="goal"
              />
              <div className="qm-study-pair" data-tour="pair">
                <WorkspaceField
                  topicId={topic.id}
                  field="known"
                  value={data.known}
                  writes={writes}
                />
                <WorkspaceField
                  topicId={topic.id}
                  field="unclear"
                  value={data.unclear}
                  writes={writes}
                />
              </div>
              <TaskList detail={data} writes={writes} />
              <WorkspaceField
                topicId={topic.id}
                field="next_time"
                value={data.next_time}
                writes={writes}
                rows={3}
              />
            </div>
          </div>
        )}
        {notesShown && (
          <section className="qm-study-notes" aria-label={t("notes.button")} data-tour="editor">
            {wide && (
              <Button
                variant="quiet"
                size="sm"
                onClick={() => setNotes((was) => (was === "focus" ? "split" : "focus"))}
              >
                {t(notes === "focus" ? "notes.unfocus" : "notes.focus")}
              </Button>
            )}
            {notesFill && view.session && <NotesSessionCard view={view} onShowTimer={showTimer} />}
            <p className="qm-study-none">{t("notes.later")}</p>
          </section>
        )}
      </div>
      {view.ended && (
        <SessionEndedDialog
          session={view.ended}
          detail={data}
          writes={writes}
          onClose={view.clearEnded}
          onKeepStudying={() => {
            prepareAudio();
            view.clearEnded();
            setKeepStudying(true);
          }}
        />
      )}
      {keepStudying && (
        <PlanDialog
          open
          onOpenChange={setKeepStudying}
          lastPlan={library.last_plan ?? null}
          onStart={(plan, goal) => view.start(plan, goal)}
        />
      )}
    </div>
  );
}

function NotesPreview(props: { onOpen: () => void }) {
  const { t } = useTranslation("study");
  return (
    <section className="qm-study-panel qm-study-notes-preview">
      <h2 className="qm-study-panel__title">{t("notes.button")}</h2>
      <p className="qm-study-panel__hint">{t("notes.later")}</p>
      <Button
        variant="quiet"
        size="sm"
        icon={<NotebookPen size={16} />}
        onClick={props.onOpen}
        data-tour="notes"
      >
        {t("notes.button")}
      </Button>
    </section>
  );
}

/** While the notes fill the view: the session's phase in small. */
function NotesSessionCard(props: { view: SessionView; onShowTimer: () => void }) {
  const { t } = useTranslation("study");
  const words = usePhaseWords();
  const { session, phase } = props.view;
  if (!session || !phase) return null;
  const display = sessionDisplay(session, phase);
  return (
    <div className="qm-study-panel qm-study-notes-session">
      <span className="qm-study-field__label">{words(display.label)}</span>
      {display.caption && <span className="qm-study-panel__hint">{words(display.caption)}</span>}
      <span className="qm-study-current__clock">{clockText(display.clock)}</span>
      {phase.phase === "open" ? (
        <span className="qm-study-bar">
          <span style={{ width: `${Math.round(display.share * 100)}%` }} />
        </span>
      ) : (
        <IntervalDots phase={phase} />
      )}
      <Button variant="quiet" size="sm" onClick={props.onShowTimer}>
        {t("notes.showTimer")}
      </Button>
    </div>
  );
}
