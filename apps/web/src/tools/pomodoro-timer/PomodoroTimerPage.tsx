// The focus timer on its own page.
import { PageHeader } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { TimerCard } from "./components/TimerCard";

export function PomodoroTimerPage() {
  const { t } = useTranslation("studyLog");
  return (
    <>
      <PageHeader title={t("timer.title")} />
      <div className="qm-pomodoro-page">
        <TimerCard />
      </div>
    </>
  );
}
