// The dashboard's week widget: this week's total, the goal bar and a bar per
// weekday, from the same log as the page.
import { ProgressBar, Skeleton } from "@quillmoor/ui";
import { useMemo } from "react";
import { useToday } from "../../core/time/TodayProvider";
import { useStudyLog } from "./api";
import { weekAtAGlance } from "./model/periods";
import { useLogWords } from "./useLogWords";
import "./studyLog.css";

export function StudyLogWeekWidget(props: { size: "S" | "M" | "Wide" }) {
  const words = useLogWords();
  const { t, duration, dateText } = words;
  const today = useToday();
  const log = useStudyLog(today);
  const week = useMemo(
    () => (log.data ? weekAtAGlance(log.data.entries, log.data.weekly_goal_minutes, today) : null),
    [log.data, today],
  );
  if (!week) return <Skeleton />;
  const tallest = Math.max(1, ...week.days.map((d) => d.seconds));
  return (
    <div className="qm-study-log-widget" data-size={props.size}>
      <p className="qm-study-log-total">{duration(week.total)}</p>
      {week.goal !== null && (
        <ProgressBar
          label={t("periods.goalBar")}
          value={Math.min(week.total, week.goal)}
          max={week.goal}
        />
      )}
      {props.size !== "S" && (
        <ul className="qm-study-log-widget__days">
          {week.days.map((d) => (
            <li
              key={d.date}
              className="qm-study-log-widget__day"
              data-today={d.date === today || undefined}
              aria-label={`${dateText(d.date, { weekday: "long" })}: ${duration(d.seconds)}`}
            >
              <span
                className="qm-study-log-widget__bar"
                style={{ height: `${Math.round((d.seconds / tallest) * 100)}%` }}
              />
              <span aria-hidden="true">{dateText(d.date, { weekday: "narrow" })}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
