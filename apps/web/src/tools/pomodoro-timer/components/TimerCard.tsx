// The focus timer's card: the ring with its clock, the interval dots, the
// buttons, the plan dialog and "Well done" at the end.
import { Button, Dialog, IconButton } from "@quillmoor/ui";
import { Pause, PictureInPicture2, Play, Square } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../../app/toasts";
import { formatDuration } from "../../../core/format/format";
import { isFloatingSupported, openFloatingWindow } from "../../../desktop/floating";
import { prepareAudio } from "../chimes";
import type { EndedRun } from "../logRun";
import { displayOf, durationParts, intervalDots, type PhaseText } from "../model/phases";
import { useTimer } from "../useTimer";
import { PlanDialog } from "./PlanDialog";
import { TimerRing } from "./TimerRing";
import "../pomodoro.css";

function useWords() {
  const { t } = useTranslation("studyLog");
  return {
    t,
    text: (p: PhaseText) =>
      t(`timer.${p.key}`, "index" in p ? { index: p.index, count: p.count } : {}),
    duration: (seconds: number) => t("timer.duration", durationParts(seconds)),
  };
}

export function TimerCard(props: { floating?: boolean; onEnded?: (run: EndedRun) => void }) {
  const floating = props.floating ?? false;
  const { t, text, duration } = useWords();
  const [planning, setPlanning] = useState(false);
  const [ended, setEnded] = useState<EndedRun | null>(null);
  const { onEnded } = props;
  const view = useTimer({
    floating,
    onEnded: (run) => {
      setEnded(run);
      onEnded?.(run);
    },
  });
  const display = displayOf(view.phase);
  const dots = view.phase ? intervalDots(view.phase) : null;
  const clock = formatDuration(display.clock);
  const label = text(display.label);
  const phase = view.phase;

  const openPlan = () => {
    prepareAudio();
    setPlanning(true);
  };
  const openFloat = () =>
    void openFloatingWindow("pomodoro", "", t("timer.title"), (reason) =>
      toasts.show({ tone: "error", title: t("timer.floatFailed"), description: reason }),
    );

  return (
    <section className="qm-pomodoro-card" aria-label={t("timer.cardLabel")} data-tour="timer">
      <TimerRing share={display.share} state={display.state}>
        {view.record ? (
          <>
            <span className="qm-pomodoro-card__label">{label}</span>
            <span
              className="qm-pomodoro-card__clock"
              role="timer"
              aria-label={`${label}: ${clock}`}
            >
              {clock}
            </span>
            {display.caption && (
              <span className="qm-pomodoro-card__caption">{text(display.caption)}</span>
            )}
          </>
        ) : (
          <span className="qm-pomodoro-card__label">{label}</span>
        )}
      </TimerRing>

      {view.record && phase ? (
        <>
          {dots && (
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
          )}
          {view.record.goal && <p className="qm-pomodoro-card__goal">{view.record.goal}</p>}
          <div className="qm-pomodoro-card__buttons">
            {phase.phase !== "done" && (
              <IconButton
                label={
                  phase.phase === "break"
                    ? t("timer.continue")
                    : phase.phase === "paused"
                      ? t("timer.resume")
                      : t("timer.pause")
                }
                icon={
                  phase.phase === "break" || phase.phase === "paused" ? (
                    <Play size={20} />
                  ) : (
                    <Pause size={20} />
                  )
                }
                onClick={() => {
                  if (floating) prepareAudio();
                  if (phase.phase === "break" || phase.phase === "paused") view.resume();
                  else view.pause();
                }}
              />
            )}
            <IconButton
              label={t("timer.end")}
              icon={<Square size={18} />}
              onClick={() => {
                if (floating) prepareAudio();
                view.end();
              }}
            />
          </div>
          <p className="qm-pomodoro-card__so-far">
            {t("timer.focusedSoFar")} <span>{formatDuration(phase.seconds)}</span>
          </p>
        </>
      ) : (
        <>
          <p className="qm-pomodoro-card__intro">{t("timer.intro")}</p>
          <Button onClick={openPlan} data-tour="plan">
            {t("timer.plan")}
          </Button>
          <p className="qm-pomodoro-card__footnote">{t("timer.footnote")}</p>
        </>
      )}

      {!floating && isFloatingSupported() && (
        <Button
          variant="ghost"
          size="sm"
          icon={<PictureInPicture2 size={16} />}
          onClick={openFloat}
          data-tour="float"
        >
          {t("timer.openFloating")}
        </Button>
      )}

      {planning && (
        <PlanDialog
          open={planning}
          onOpenChange={setPlanning}
          lastPlan={view.lastPlan}
          onStart={view.start}
        />
      )}
      <Dialog
        open={ended !== null}
        onOpenChange={(open) => {
          if (!open) setEnded(null);
        }}
        title={t("timer.wellDone.title")}
        description={t("timer.wellDone.focused", { time: duration(ended?.seconds ?? 0) })}
        footer={
          <>
            <Button variant="quiet" onClick={() => setEnded(null)}>
              {t("timer.wellDone.done")}
            </Button>
            <Button
              onClick={() => {
                setEnded(null);
                openPlan();
              }}
            >
              {t("timer.wellDone.keepGoing")}
            </Button>
          </>
        }
      >
        <p>{t("timer.wellDone.question")}</p>
      </Dialog>
    </section>
  );
}
