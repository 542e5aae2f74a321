// The study log: the next session beside the timer, this period against the
// last, hours per day, and every session.
import { Button, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { Download, Plus } from "lucide-react";
import { useMemo, useState } from "react";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { useToday } from "../../core/time/TodayProvider";
import { TimerCard } from "../pomodoro-timer/components/TimerCard";
import type { EndedRun } from "../pomodoro-timer/logRun";
import {
  deleteStudyLogEntry,
  fetchStudyLog,
  saveStudyLogEntry,
  saveWeeklyGoal,
  updateStudyLogEntry,
  useStudyLog,
} from "./api";
import { EntryDialog, type EntrySave } from "./components/EntryDialog";
import { GoalDialog } from "./components/GoalDialog";
import { HoursChart } from "./components/HoursChart";
import { PeriodCards } from "./components/PeriodCards";
import { SessionCard } from "./components/SessionCard";
import { SessionsList } from "./components/SessionsList";
import { useDeskLibrary } from "./deskLibrary";
import { saveDeskOffer } from "./deviceNotes";
import { csvFileName, csvText } from "./model/csv";
import { suggestions } from "./model/names";
import type { Range } from "./model/periods";
import { subjectOf, topicOf, type StudyLog, type StudyLogEntry } from "./model/types";
import { useLogWords, type LogWords } from "./useLogWords";
import { useStudyLogContext } from "./useStudyLogWrites";
import "./studyLog.css";

async function exportCsv(words: LogWords) {
  const { t } = words;
  try {
    const log = await fetchStudyLog();
    const columns = [
      "date",
      "start",
      "minutes",
      "subject",
      "topic",
      "source",
      "goal",
      "review",
    ].map((key) => t(`csv.${key}`));
    const blob = new Blob([csvText(log.entries, columns)], { type: "text/csv;charset=utf-8" });
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = csvFileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  } catch (error) {
    toasts.show({ tone: "error", title: t("exportFailed"), description: describeError(error) });
  }
}

export function StudyLogPage() {
  const words = useLogWords();
  const { t } = words;
  const today = useToday();
  const log = useStudyLog(today);
  const empty = !log.data || log.data.entries.length === 0;
  const [adding, setAdding] = useState(false);
  return (
    <>
      <PageHeader
        title={t("title")}
        actions={
          <>
            <Button
              variant="quiet"
              icon={<Download size={16} />}
              disabled={empty}
              onClick={() => void exportCsv(words)}
            >
              {t("exportCsv")}
            </Button>
            <Button
              icon={<Plus size={16} />}
              disabled={!log.data}
              onClick={() => setAdding(true)}
              data-tour="add"
            >
              {t("addSession")}
            </Button>
          </>
        }
      />
      {log.data ? (
        <LoadedLog
          words={words}
          log={log.data}
          today={today}
          adding={adding}
          onAdding={setAdding}
        />
      ) : log.isError ? (
        <ErrorState
          title={t("loadFailed")}
          description={describeError(log.error)}
          action={<Button onClick={() => void log.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <div role="status" aria-label={t("loading")} className="qm-study-log-loading">
          <Skeleton />
          <Skeleton />
        </div>
      )}
    </>
  );
}

function LoadedLog(props: {
  words: LogWords;
  log: StudyLog;
  today: string;
  adding: boolean;
  onAdding: (adding: boolean) => void;
}) {
  const { words, log, today } = props;
  const save = useStudyLogContext("saveFailed");
  const remove = useStudyLogContext("deleteFailed");
  const [range, setRange] = useState<Range>("week");
  const [subject, setSubject] = useState<string | null>(null);
  const [editing, setEditing] = useState<StudyLogEntry | null>(null);
  const [goal, setGoal] = useState(false);
  const [run, setRun] = useState<EndedRun | null>(null);
  const library = useDeskLibrary();
  const subjects = useMemo(() => suggestions(log.subjects), [log.subjects]);
  const topics = useMemo(() => suggestions(log.entries.map(topicOf)), [log.entries]);
  const bySeconds = useMemo(() => {
    const totals = new Map<string, number>();
    for (const e of log.entries) {
      const s = subjectOf(e);
      if (s) totals.set(s, (totals.get(s) ?? 0) + e.duration_seconds);
    }
    return [...totals.entries()].sort((a, b) => b[1] - a[1]).map(([name]) => name);
  }, [log.entries]);

  const saveEntry = async (entry: EntrySave) => {
    const outcome = await saveStudyLogEntry(
      save,
      {
        source: entry.source,
        started_at: new Date(entry.startedAt).toISOString(),
        duration_seconds: entry.minutes * 60,
        subject: entry.subject,
        topic_name: entry.topic,
        note: entry.review,
      },
      entry.id,
    );
    if (outcome.ok && entry.subject)
      saveDeskOffer({ subject: entry.subject, topic: entry.topic ?? "" });
    return outcome.ok;
  };
  const closeEntry = () => {
    setEditing(null);
    props.onAdding(false);
  };

  return (
    <div className="qm-study-log">
      <div className="qm-study-log__row">
        <SessionCard
          words={words}
          library={library}
          subjects={subjects}
          topics={topics}
          run={run}
        />
        <TimerCard onEnded={setRun} />
      </div>
      <div className="qm-study-log__row">
        <PeriodCards
          words={words}
          log={log}
          today={today}
          range={range}
          subject={subject}
          onGoal={() => setGoal(true)}
        />
        <HoursChart
          words={words}
          entries={log.entries}
          subjects={bySeconds}
          today={today}
          range={range}
          subject={subject}
          onRange={setRange}
          onSubject={setSubject}
        />
      </div>
      <SessionsList
        words={words}
        entries={log.entries}
        onReview={(e, note) => void updateStudyLogEntry(save, e.id, { note })}
        onChange={setEditing}
        onDelete={(e) => void deleteStudyLogEntry(remove, e.id)}
      />
      {(props.adding || editing) && (
        <EntryDialog
          words={words}
          today={today}
          editing={editing}
          areas={library?.areas ?? []}
          subjects={subjects}
          topics={topics}
          onClose={closeEntry}
          onSave={saveEntry}
        />
      )}
      {goal && (
        <GoalDialog
          words={words}
          current={log.weekly_goal_minutes}
          onClose={() => setGoal(false)}
          onSave={(minutes) => void saveWeeklyGoal(save, minutes)}
        />
      )}
    </div>
  );
}
