// This period against the one before, and the weekly goal.
import { Button, ProgressBar } from "@quillmoor/ui";
import { TrendingDown, TrendingUp } from "lucide-react";
import {
  changeOf,
  currentPeriod,
  daysOfPeriod,
  periodGoal,
  previousPeriod,
  summarize,
  type Change,
  type Period,
  type Range,
} from "../model/periods";
import type { StudyLog } from "../model/types";
import type { LogWords } from "../useLogWords";

function periodLabel(words: LogWords, range: Range, p: Period): string {
  if (range === "year") return p.from.slice(0, 4);
  if (range === "month") return words.dateText(p.from, { month: "long", year: "numeric" });
  const day = { day: "numeric", month: "short" } as const;
  return `${words.dateText(p.from, day)} – ${words.dateText(p.to, day)}`;
}

function Badge(props: { words: LogWords; change: Change; range: Range; versus: string }) {
  const { t } = props.words;
  const c = props.change;
  const text =
    c.kind === "forming"
      ? t(`periods.forming.${props.range}`)
      : c.kind === "change"
        ? t("periods.change", { percent: c.percent })
        : t(`periods.${c.kind}`);
  return (
    <span
      className="qm-study-log-badge"
      data-tone={c.kind === "change" && c.percent > 0 ? "up" : c.kind}
    >
      {c.kind === "change" &&
        (c.percent > 0 ? (
          <TrendingUp size={14} aria-hidden />
        ) : (
          <TrendingDown size={14} aria-hidden />
        ))}
      {text}
      {c.kind !== "forming" && <span className="qm-visually-hidden"> {props.versus}</span>}
    </span>
  );
}

export function PeriodCards(props: {
  words: LogWords;
  log: StudyLog;
  today: string;
  range: Range;
  subject: string | null;
  onGoal: () => void;
}) {
  const { words, log, today, range, subject } = props;
  const { t, duration, compare } = words;
  const current = currentPeriod(range, today);
  const previous = previousPeriod(range, current);
  const before = previousPeriod(range, previous);
  const now = summarize(log.entries, current.from, today, subject, compare);
  const last = summarize(log.entries, previous.from, previous.to, subject, compare);
  const older = summarize(log.entries, before.from, before.to, subject, compare);
  const goalMinutes = log.weekly_goal_minutes;
  const goal = goalMinutes === null ? null : periodGoal(goalMinutes, daysOfPeriod(current));
  const withSubject = (label: string) => (subject ? `${label} · ${subject}` : label);
  return (
    <div className="qm-study-log-periods" data-tour="periods">
      <section className="qm-study-log-card" aria-label={t(`periods.current.${range}`)}>
        <h2 className="qm-study-log-card__title">{t(`periods.current.${range}`)}</h2>
        <p className="qm-study-log-card__sub">{withSubject(periodLabel(words, range, current))}</p>
        <p className="qm-study-log-total">{duration(now.seconds)}</p>
        <Badge
          words={words}
          change={changeOf(now.seconds, last.seconds, today >= current.to)}
          range={range}
          versus={t(`periods.versus.${range}`)}
        />
        <div className="qm-study-log-goal">
          {goal === null ? (
            <p>{t("periods.noGoal")}</p>
          ) : subject ? (
            <p>{t("periods.goalAllSubjects")}</p>
          ) : (
            <>
              <ProgressBar
                label={t("periods.goalBar")}
                value={Math.min(now.seconds, goal)}
                max={goal}
              />
              <p>
                {now.seconds >= goal
                  ? t(`periods.goalReached.${range}`, { goal: duration(goal) })
                  : t("periods.goalProgress", {
                      done: duration(now.seconds),
                      goal: duration(goal),
                    })}
              </p>
            </>
          )}
          <Button variant="quiet" size="sm" onClick={props.onGoal}>
            {goalMinutes === null ? t("periods.setGoal") : t("periods.changeGoal")}
          </Button>
        </div>
      </section>
      <section className="qm-study-log-card" aria-label={t(`periods.previous.${range}`)}>
        <h2 className="qm-study-log-card__title">{t(`periods.previous.${range}`)}</h2>
        <p className="qm-study-log-card__sub">{withSubject(periodLabel(words, range, previous))}</p>
        {last.sessions === 0 ? (
          <p>{t(`periods.nothingBefore.${range}`)}</p>
        ) : (
          <>
            <p className="qm-study-log-total">{duration(last.seconds)}</p>
            {older.seconds > 0 && (
              <Badge
                words={words}
                change={changeOf(last.seconds, older.seconds, true)}
                range={range}
                versus={t(`periods.versusBefore.${range}`)}
              />
            )}
            <p>
              {t("periods.sessionsOnDays", { sessions: last.sessions, days: last.days })}
              {!subject && last.topSubject
                ? ` ${t("periods.mostTime", { subject: last.topSubject })}`
                : ""}
            </p>
          </>
        )}
      </section>
    </div>
  );
}
