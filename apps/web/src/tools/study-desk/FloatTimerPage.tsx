// The study timer in its floating window, on the topic it was last opened
// for. While it lives it says so with a heartbeat, and it alone chimes and
// sends the automatic pauses; the main window stays quiet meanwhile.
import { useSearch } from "@tanstack/react-router";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { FloatFrame, FloatMessage, FloatSpinner } from "../../desktop/float/FloatFrame";
import { useFloatingTopic } from "../../desktop/float/useFloatingTopic";
import { markAlive, markGone } from "../../desktop/signals";
import { heartbeatMs } from "../pomodoro-timer/FloatPomodoroPage";
import { useLibrary, useSessionPing } from "./api";
import { CurrentSession, SessionPanel } from "./components/SessionPanel";
import type { Library, Topic } from "./model/types";
import { topicSearch } from "./tool";
import { useStudyWrites } from "./useStudy";
import { useTopicSession } from "./useSession";
import "./study.css";

function useHeartbeat() {
  useEffect(() => {
    markAlive("timer");
    const beat = setInterval(() => markAlive("timer"), heartbeatMs);
    const gone = () => markGone("timer");
    window.addEventListener("pagehide", gone);
    return () => {
      clearInterval(beat);
      window.removeEventListener("pagehide", gone);
      gone();
    };
  }, []);
}

export function FloatTimerPage() {
  const { t } = useTranslation("study");
  const search = topicSearch(useSearch({ strict: false }));
  const topicId = useFloatingTopic("timer", search.topic ?? null);
  const library = useLibrary();
  useSessionPing();
  useHeartbeat();
  const topic = library.data?.topics.find((x) => x.id === topicId);
  return (
    <FloatFrame title={topic?.name ?? t("float.title")}>
      {!library.data ? (
        <FloatSpinner />
      ) : topic ? (
        <FloatTimer key={topic.id} library={library.data} topic={topic} />
      ) : (
        <FloatMessage>{t("library.notFoundText")}</FloatMessage>
      )}
    </FloatFrame>
  );
}

function FloatTimer(props: { library: Library; topic: Topic }) {
  const writes = useStudyWrites();
  const view = useTopicSession({ ...props, topicId: props.topic.id, writes, floating: true });
  return (
    <div className="qm-study qm-study-float">
      <SessionPanel library={props.library} topic={props.topic} view={view} floating />
      <CurrentSession view={view} />
    </div>
  );
}
