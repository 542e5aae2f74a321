import type { World } from "@quillmoor/tokens";
import { Card, Select, Tooltip } from "@quillmoor/ui";
import { memo, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { celebrate } from "../../../companion/celebration";
import { useFormat } from "../../../core/format/useFormat";
import { Lantern, lanternPoints, Petal, petalCounts, TreeImage } from "../art/HabitArt";
import { monthAndYear, dayOfMonth } from "../model/labels";
import type { MonthModel } from "../model/month";
import { displayPercent, stageOf, type TreeStage } from "../model/progress";
import type { HabitView } from "../model/projection";

const stageFadeMs = 1400;
const worldFadeMs = 500;

interface Layer {
  seq: number;
  stage: TreeStage;
  world: World;
  fadeMs: number;
}

/** The tree of a stage; a new stage fades in over the old one. */
export function Tree(props: { stage: TreeStage; world: World }) {
  const { stage, world } = props;
  const [layers, setLayers] = useState<Layer[]>([{ seq: 0, stage, world, fadeMs: 0 }]);
  const top = layers[layers.length - 1] ?? { seq: 0, stage, world, fadeMs: 0 };
  if (top.stage !== stage || top.world !== world) {
    // A new picture goes over the last one; a change of world fades faster.
    const fadeMs = top.stage === stage ? worldFadeMs : stageFadeMs;
    setLayers([top, { seq: top.seq + 1, stage, world, fadeMs }]);
  }
  useEffect(() => {
    if (layers.length < 2) return;
    const timer = setTimeout(() => setLayers((now) => now.slice(-1)), top.fadeMs);
    return () => clearTimeout(timer);
  }, [layers.length, top.fadeMs]);
  const petals = world === "quill" ? petalCounts[stage] : 0;
  const [lx, ly] = lanternPoints[stage];
  return (
    <div className="qm-ht-tree">
      {layers.map((layer) => (
        <span
          key={layer.seq}
          className="qm-ht-tree__layer"
          style={{ animationDuration: `${layer.fadeMs}ms` }}
        >
          <TreeImage stage={layer.stage} world={layer.world} className="qm-ht-tree__image" />
        </span>
      ))}
      {world === "quill" && (
        <>
          <span
            className="qm-ht-tree__lantern"
            style={{ left: `${(lx / 120) * 100}%`, top: `${(ly / 120) * 100}%` }}
          >
            <Lantern />
          </span>
          {Array.from({ length: petals }, (_, index) => (
            <Petal
              key={index}
              className="qm-ht-tree__petal"
              style={{ left: `${20 + index * 14}%`, animationDelay: `${index * 1.3}s` }}
            />
          ))}
        </>
      )}
    </div>
  );
}

export function PrestigeFrame() {
  return (
    <div className="qm-ht-prestige" aria-hidden="true">
      {Array.from({ length: 20 }, (_, index) => (
        <span
          key={index}
          className="qm-ht-prestige__sparkle"
          style={{
            left: `${(index * 37) % 100}%`,
            top: `${(index * 53) % 100}%`,
            animationDelay: `${(index % 5) * 0.4}s`,
          }}
        />
      ))}
    </div>
  );
}

export function signedPercent(value: number): string {
  return value > 0 ? `+${value}%` : `${value}%`;
}

export const GrowthPanel = memo(function GrowthPanel(props: {
  model: MonthModel;
  world: World;
  figures: boolean;
}) {
  const { t } = useTranslation("habits");
  const { model, world, figures } = props;
  const percent = displayPercent(model.growth.percent);
  const stage = stageOf(model.growth.percent);
  const complete = percent === 100;
  const wasComplete = useRef<boolean | null>(null);
  useEffect(() => {
    if (wasComplete.current === false && complete) celebrate("month-complete");
    wasComplete.current = complete;
  }, [complete]);
  const { comparison } = model;
  const pill =
    comparison.trend === "up" || comparison.trend === "down"
      ? signedPercent(comparison.deltaDisplay ?? 0)
      : t(`growth.pill.${comparison.trend}`);
  return (
    <Card
      className={complete ? "qm-ht-growth qm-ht-growth--complete" : "qm-ht-growth"}
      data-tour="growth"
      viewTransitionName="ht-growth-card"
    >
      {complete && <PrestigeFrame />}
      <h2 className="qm-ht-heading">{t("growth.title")}</h2>
      <Tree stage={stage} world={world} />
      {figures ? (
        <div className="qm-ht-growth__figures">
          <p className="qm-ht-growth__percent">
            {percent}
            <span>%</span>
          </p>
          <span
            className={
              comparison.trend === "up" || comparison.trend === "down"
                ? "qm-ht-pill"
                : "qm-ht-pill qm-ht-pill--small"
            }
            data-trend={comparison.trend}
          >
            {pill}
          </span>
          <p className="qm-ht-growth__line">{t(`growth.line.${comparison.trend}`)}</p>
        </div>
      ) : (
        <div className="qm-ht-growth__figures" data-tour="growth-quiet">
          <p className="qm-ht-growth__stage">{t(`stages.${stage}`)}</p>
          <p className="qm-ht-growth__line">{t("growth.quiet")}</p>
        </div>
      )}
    </Card>
  );
});

export const DailyProgressPanel = memo(function DailyProgressPanel(props: {
  model: MonthModel;
  months: readonly string[];
  onMonth: (month: string) => void;
  today: string;
  figures: boolean;
  streaks: boolean;
  tracked: readonly HabitView[];
}) {
  const { t, i18n } = useTranslation("habits");
  const format = useFormat();
  const locale = i18n.resolvedLanguage ?? "en";
  const { model, figures, streaks } = props;
  const total = model.days.length;
  const current = model.current ? dayOfMonth(props.today) : total;
  const strongest = model.strongestDaily;
  const strongestName = strongest
    ? (props.tracked.find((view) => view.id === strongest.habitId)?.name ?? "—")
    : "—";
  const delta = model.comparison.deltaDisplay;
  return (
    <Card className="qm-ht-daily" data-tour="daily">
      <div className="qm-ht-daily__head">
        <h2 className="qm-ht-heading">{t("daily.title")}</h2>
        <Select
          aria-label={t("daily.selectMonth")}
          value={model.month}
          onValueChange={props.onMonth}
          options={props.months.map((month) => ({
            value: month,
            label: monthAndYear(month, locale),
          }))}
        />
      </div>
      <p className="qm-ht-daily__count">{t("daily.daysComplete", { current, total })}</p>
      <div className="qm-ht-bars" role="img" aria-label={t("daily.chart")}>
        {figures && (
          <div className="qm-ht-bars__axis" aria-hidden="true">
            <span>100%</span>
            <span>50%</span>
            <span>0%</span>
          </div>
        )}
        <div className="qm-ht-bars__plot">
          {model.daily.map((day) => {
            const bar = (
              <span
                className="qm-ht-bar"
                data-level={day.level ?? "none"}
                data-today={day.date === props.today || undefined}
                style={{ height: `${day.percent ?? 0}%` }}
              />
            );
            return (
              <div key={day.date} className="qm-ht-bars__day">
                <div className="qm-ht-bars__track">
                  {day.status === "tracked" ? (
                    <Tooltip
                      content={t("daily.barTip", {
                        date: format.date(day.date, "medium"),
                        done: day.completedHabits,
                        total: day.activeHabits,
                      })}
                    >
                      {bar}
                    </Tooltip>
                  ) : (
                    bar
                  )}
                </div>
                <span className="qm-ht-bars__number" aria-hidden="true">
                  {dayOfMonth(day.date)}
                </span>
              </div>
            );
          })}
        </div>
      </div>
      <dl className="qm-ht-stats" data-tour="streaks">
        <div>
          <dt>{t("daily.strongest")}</dt>
          <dd>
            {strongest && strongest.othersTied > 0
              ? t("daily.strongestTied", { name: strongestName, count: strongest.othersTied })
              : strongestName}
          </dd>
          <dd className="qm-ht-stats__detail">
            {figures && strongest
              ? t("daily.percentThisMonth", { percent: displayPercent(strongest.percent) })
              : t("daily.thisMonth")}
          </dd>
        </div>
        {streaks && (
          <div>
            <dt>{t("daily.streak")}</dt>
            <dd>{t("daily.streakDays", { count: strongest?.currentStreak ?? 0 })}</dd>
            <dd className="qm-ht-stats__detail">{t("daily.thisMonth")}</dd>
          </div>
        )}
        <div>
          <dt>{t("daily.tracked")}</dt>
          <dd>{model.growth.habitsTracked}</dd>
          <dd className="qm-ht-stats__detail">{t("daily.thisMonth")}</dd>
        </div>
        {figures && (
          <div>
            <dt>{t("daily.change")}</dt>
            <dd>{delta === null ? "—" : signedPercent(delta)}</dd>
            <dd className="qm-ht-stats__detail">{t("daily.vsLast")}</dd>
          </div>
        )}
      </dl>
    </Card>
  );
});
