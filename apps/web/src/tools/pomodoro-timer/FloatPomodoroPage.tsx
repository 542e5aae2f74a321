// The focus timer in its floating window. While the window lives it tells the
// main windows so with a heartbeat, and it alone chimes and reacts.
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { FloatFrame } from "../../desktop/float/FloatFrame";
import { markAlive, markGone } from "../../desktop/signals";
import { TimerCard } from "./components/TimerCard";

export const heartbeatMs = 2000;

export function FloatPomodoroPage() {
  const { t } = useTranslation("studyLog");
  useEffect(() => {
    markAlive("pomodoro");
    const beat = setInterval(() => markAlive("pomodoro"), heartbeatMs);
    const gone = () => markGone("pomodoro");
    window.addEventListener("pagehide", gone);
    return () => {
      clearInterval(beat);
      window.removeEventListener("pagehide", gone);
      gone();
    };
  }, []);
  return (
    <FloatFrame title={t("timer.title")}>
      <TimerCard floating />
    </FloatFrame>
  );
}
