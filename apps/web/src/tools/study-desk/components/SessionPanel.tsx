// The session panel of a topic: the ring with its phase, the commands, the
// topic's total time and the current session with its goal.
import { Button, Dialog, IconButton } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { Pause, PictureInPicture2, Play, RotateCcw, Square } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../../app/toasts";
import { isFloatingSupported, openFloatingWindow } from "../../../desktop/floating";
import { prepareAudio } from "../../pomodoro-timer/chimes";
import { PlanDialog } from "../../pomodoro-timer/components/PlanDialog";
import { TimerRing } from "../../pomodoro-timer/components/TimerRing";
import {
  displayOf,
  intervalDots,
  type Phase,
  type PhaseDisplay,
  type PhaseText,
} from "../../pomodoro-timer/model/phases";
import { clockText, studyTimeText } from "../model/library";
import { elapsedNow } from "../model/session";
import { sessionGoalLimit, type Library, type StudySession, type Topic } from "../model/types";
import type { SessionView } from "../useSession";
import "../../pomodoro-timer/pomodoro.css";

export function usePhaseWords() {
  const { t } = useTranslation("studyLog");
  return (p: PhaseText) =>
    t(`timer.${p.key}`, "index" in p ? { index: p.index, count: p.count } : {});
}

/** The phase as the ring shows it; a session without a plan can be paused too. */
export function sessionDisplay(session: StudySession, phase: Phase): PhaseDisplay {
  const display = displayOf(phase);
  if (phase.phase === "open" && session.state === "paused") {
    return { ...display, state: "paused", caption: { key: "onPause" } };
  }
  return display;
}

export function IntervalDots(props: { phase: Phase }) {
  const { t } = useTranslation("studyLog");
  const dots = intervalDots(props.phase);
  if (!dots) return null;
  return (
    <div
      className="qm-pomodoro-dots"
      role="img"
      aria-label={t("timer.dots", { done: dots.done, count: dots.fills.length })}
    >
      {dots.fills.map((fill, i) => (
        <span key={i} className="qm-pomodoro-dots__dot">
          <span style={{ width: `${fill}%` }} />
        </span>
      ))}
    </div>
  );
}

export function SessionPanel(props: {
  library: Library;
  topic: Topic;
  view: SessionView;
  floating?: boolean;
}) {
  const { t } = useTranslation("study");
  const words = usePhaseWords();
  const { library, topic, view } = props;
  const [planning, setPlanning] = useState(false);
  const [resetting, setResetting] = useState(false);
  const session = view.session;
  const phase = view.phase;
  const other = library.open_session && !session ? library.open_session : null;
  const otherTopic = other ? library.topics.find((x) => x.id === other.topic_id) : undefined;

  const openPlan = () => {
    prepareAudio();
    setPlanning(true);
  };

  return (
    <section
      className="qm-study-panel qm-study-session"
      aria-label={t("session.panel")}
      data-tour={session ? "running" : "session"}
    >
      {session && phase ? (
        <RunningRing session={session} phase={phase} words={words} />
      ) : (
        <TimerRing share={0} state="idle">
          <span className="qm-pomodoro-card__label">{words({ key: "ready" })}</span>
        </TimerRing>
      )}
      {session && phase ? (
        <>
          <IntervalDots phase={phase} />
          <div className="qm-pomodoro-card__buttons">
            {phase.phase !== "done" && (
              <IconButton
                label={
                  phase.phase === "break"
                    ? t("session.continue")
                    : session.state === "paused"
                      ? t("session.resume")
                      : t("session.pause")
                }
                icon={
                  phase.phase === "break" || session.state === "paused" ? (
                    <Play size={20} />
                  ) : (
                    <Pause size={20} />
                  )
                }
                disabled={view.busy}
                onClick={() => {
                  prepareAudio();
                  view.toggle();
                }}
              />
            )}
            <IconButton
              label={t("session.end")}
              icon={<Square size={18} />}
              disabled={view.busy}
              onClick={view.end}
            />
            <IconButton
              label={t("session.reset")}
              icon={<RotateCcw size={18} />}
              disabled={view.busy}
              onClick={() => setResetting(true)}
            />
          </div>
        </>
      ) : (
        <>
          {other && otherTopic && (
            <p className="qm-study-session__elsewhere">
              {t("session.elsewhere", { topic: otherTopic.name })}{" "}
              <Link to="/tools/study-desk/topics/$topicId" params={{ topicId: otherTopic.id }}>
                {t("session.openIt")}
              </Link>
            </p>
          )}
          <Button onClick={openPlan} disabled={library.open_session !== null || view.busy}>
            {t("session.plan")}
          </Button>
        </>
      )}
      <div className="qm-study-session__total">
        <span className="qm-study-session__figure-label" title={t("session.totalHint")}>
          {t("session.total")}
        </span>
        <span className="qm-study-session__hint">{t("session.totalHint")}</span>
        <span className="qm-study-session__figure" data-testid="study-topic-total">
          {studyTimeText(topic.total_seconds)}
        </span>
      </div>
      {!props.floating && isFloatingSupported() && (
        <Button
          variant="ghost"
          size="sm"
          icon={<PictureInPicture2 size={16} />}
          data-tour="float"
          onClick={() =>
            void openFloatingWindow("timer", topic.id, topic.name, (reason) =>
              toasts.show({ tone: "error", title: t("session.floatFailed"), description: reason }),
            )
          }
        >
          {t("session.float")}
        </Button>
      )}
      {planning && (
        <PlanDialog
          open
          onOpenChange={setPlanning}
          lastPlan={library.last_plan ?? null}
          onStart={(plan, goal) => view.start(plan, goal)}
        />
      )}
      {resetting && session && (
        <Dialog
          open
          size="sm"
          hideClose
          onOpenChange={setResetting}
          title={t("session.resetTitle")}
          description={t("session.resetText", {
            time: studyTimeText(elapsedNow(session, view.now)),
          })}
          footer={
            <>
              <Button variant="quiet" onClick={() => setResetting(false)}>
                {t("session.keepGoing")}
              </Button>
              <Button
                variant="danger"
                onClick={() => {
                  setResetting(false);
                  view.reset();
                }}
              >
                {t("session.resetConfirm")}
              </Button>
            </>
          }
        />
      )}
    </section>
  );
}

function RunningRing(props: {
  session: StudySession;
  phase: Phase;
  words: (p: PhaseText) => string;
}) {
  const display = sessionDisplay(props.session, props.phase);
  const label = props.words(display.label);
  const clock = clockText(display.clock);
  return (
    <TimerRing share={display.share} state={display.state}>
      <span className="qm-pomodoro-card__label">{label}</span>
      <span className="qm-pomodoro-card__clock" role="timer" aria-label={`${label}: ${clock}`}>
        {clock}
      </span>
      {display.caption && (
        <span className="qm-pomodoro-card__caption">{props.words(display.caption)}</span>
      )}
    </TimerRing>
  );
}

/** The second card while this topic's session is open: its time and goal. */
export function CurrentSession(props: { view: SessionView }) {
  const { t } = useTranslation("study");
  const { session } = props.view;
  const [editing, setEditing] = useState<string | null>(null);
  if (!session) return null;
  const finish = () => {
    if (editing === null) return;
    const goal = editing.trim();
    setEditing(null);
    if (goal !== session.goal) props.view.setGoal(goal);
  };
  return (
    <section className="qm-study-panel qm-study-current" aria-labelledby="qm-study-current-title">
      <h2 id="qm-study-current-title" className="qm-study-panel__title">
        {t("session.current")}
      </h2>
      <p className="qm-study-current__clock" data-testid="study-session-clock">
        {clockText(elapsedNow(session, props.view.now))}
      </p>
      <p className="qm-study-panel__hint">{t("session.addsUp")}</p>
      <div className="qm-study-current__goal">
        <span className="qm-study-field__label">{t("session.goal")}</span>
        {editing === null ? (
          <button
            type="button"
            className="qm-study-current__goal-text"
            onClick={() => setEditing(session.goal)}
          >
            {session.goal ? session.goal : <em>{t("session.noGoal")}</em>}
          </button>
        ) : (
          <input
            className="qm-study-input"
            aria-label={t("session.goal")}
            maxLength={sessionGoalLimit}
            value={editing}
            autoFocus
            onChange={(event) => setEditing(event.target.value)}
            onBlur={finish}
            onKeyDown={(event) => {
              if (event.key === "Enter") finish();
              if (event.key === "Escape") setEditing(null);
            }}
          />
        )}
      </div>
    </section>
  );
}
