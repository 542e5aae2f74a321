// The dashboard's habit widgets: the same figures as the page, for today's month.
import { Skeleton } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { useTheme } from "../../appearance/ThemeProvider";
import { useToday } from "../../core/time/TodayProvider";
import { monthKeyOf } from "../../core/time/localDate";
import { TreeImage } from "./art/HabitArt";
import { isArchivedNow, scheduleOn, entryValue } from "./model/periods";
import { displayPercent, stageOf } from "./model/progress";
import { useHabitTracker, useHabitWrites } from "./useHabits";
import { useHabitPreferences, useMonthFigures, useNotify } from "./usePage";
import "./habits.css";

function useWidgetData() {
  const today = useToday();
  const data = useHabitTracker();
  const figures = useMonthFigures(data.tracked, monthKeyOf(today), today);
  return { today, data, ...figures };
}

export function TodaysHabitsWidget() {
  const { t, i18n } = useTranslation("habits");
  const { today, data } = useWidgetData();
  const writes = useHabitWrites(useNotify());
  if (data.status !== "success") return <Skeleton />;
  const due = data.tracked.filter(
    (view) => !isArchivedNow(view.domain) && scheduleOn(view.domain, today)?.frequency === "daily",
  );
  const date = new Intl.DateTimeFormat(i18n.resolvedLanguage ?? "en", {
    dateStyle: "medium",
    timeZone: "UTC",
  }).format(new Date(`${today}T00:00:00Z`));
  return (
    <div className="qm-ht-widget" style={{ viewTransitionName: "ht-habits-panel" }}>
      {due.length === 0 ? (
        <p className="qm-ht-empty">{t("compact.emptyDaily")}</p>
      ) : (
        <ul className="qm-ht-compact__list">
          {due.map((view) => {
            const done = entryValue(view.domain, "day", today) >= 1;
            return (
              <li key={view.id} className="qm-ht-compact__card">
                <button
                  type="button"
                  className="qm-ht-check"
                  aria-pressed={done}
                  aria-label={t(done ? "panel.markUndone" : "panel.markDone", {
                    name: view.name,
                    date,
                  })}
                  onClick={() => void writes.setEntry(view.resource, "day", today, done ? 0 : 1)}
                />
                <span className="qm-ht-row__name">{view.name}</span>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

export function MonthlyGrowthWidget() {
  const { t } = useTranslation("habits");
  const { world } = useTheme();
  const preferences = useHabitPreferences();
  const { data, model } = useWidgetData();
  if (data.status !== "success") return <Skeleton />;
  const stage = stageOf(model.growth.percent);
  return (
    <div className="qm-ht-widget qm-ht-growth" style={{ viewTransitionName: "ht-growth-card" }}>
      <TreeImage stage={stage} world={world} className="qm-ht-widget__tree" />
      {preferences.figures ? (
        <>
          <p className="qm-ht-growth__percent">
            {displayPercent(model.growth.percent)}
            <span>%</span>
          </p>
          <p className="qm-ht-growth__line">{t(`growth.line.${model.comparison.trend}`)}</p>
        </>
      ) : (
        <p className="qm-ht-growth__stage">{t(`stages.${stage}`)}</p>
      )}
    </div>
  );
}

export function OverallJourneyWidget() {
  const { t, i18n } = useTranslation("habits");
  const preferences = useHabitPreferences();
  const { data, journey } = useWidgetData();
  if (data.status !== "success") return <Skeleton />;
  const since = journey.journeyStarted
    ? new Intl.DateTimeFormat(i18n.resolvedLanguage ?? "en", {
        dateStyle: "medium",
        timeZone: "UTC",
      }).format(new Date(`${journey.journeyStarted}T00:00:00Z`))
    : null;
  return (
    <div className="qm-ht-widget qm-ht-strip" style={{ viewTransitionName: "ht-journey-card" }}>
      <strong>{t("journey.strip")}</strong>
      {preferences.figures && <span>{displayPercent(journey.overallConsistency)}%</span>}
      {since && <span className="qm-ht-stats__detail">{t("journey.since", { date: since })}</span>}
    </div>
  );
}
