import type { World } from "@quillmoor/tokens";
import { Card, useAnimatedValue } from "@quillmoor/ui";
import { memo } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../../core/format/useFormat";
import { Blossom, KinderPicture } from "../art/HabitArt";
import type { Journey } from "../model/journey";
import { monthAndYear, shortMonth } from "../model/labels";
import type { MonthModel } from "../model/month";
import { displayPercent } from "../model/progress";
import type { HabitView } from "../model/projection";
import { PrestigeFrame } from "./MonthPanels";

export const MotivationCards = memo(function MotivationCards(props: {
  model: MonthModel;
  world: World;
}) {
  const { t, i18n } = useTranslation("habits");
  const locale = i18n.resolvedLanguage ?? "en";
  const focus = t("focus", { returnObjects: true }) as unknown;
  const focusLine = Array.isArray(focus) ? String(focus[props.model.focusIndex] ?? "") : "";
  return (
    <div className="qm-ht-cards" data-tour="motivation">
      <Card className="qm-ht-card qm-ht-card--grace">
        <p className="qm-ht-card__quote">{t("cards.grace")}</p>
      </Card>
      <Card className="qm-ht-card">
        <h3 className="qm-ht-subheading">{t("cards.focus")}</h3>
        <p>{focusLine}</p>
      </Card>
      <Card className="qm-ht-card qm-ht-kinder">
        <h3 className="qm-ht-subheading">
          {t("cards.kinder")} · {shortMonth(props.model.month, locale)}
        </h3>
        <p>{t(`kinder.${props.model.kinder.key}`)}</p>
        <KinderPicture world={props.world} />
      </Card>
    </div>
  );
});

const washBand = 14;

/**
 * The card both journey views sit on: a rose wash rising to the consistency
 * (1400 ms, at once with reduced motion), the blossom, and the prestige frame
 * once the journey is complete.
 */
function JourneyCard(props: {
  consistency: number;
  className: string;
  rise: "top" | "right";
  children: React.ReactNode;
}) {
  const level = useAnimatedValue(props.consistency);
  const c = Math.min(1, Math.max(0, props.consistency / 100));
  const complete = displayPercent(props.consistency) === 100;
  return (
    <Card
      className={complete ? `${props.className} qm-ht-journey--complete` : props.className}
      viewTransitionName="ht-journey-card"
      data-tour="journey"
    >
      <div
        className="qm-ht-journey__wash"
        aria-hidden="true"
        style={{
          background: `linear-gradient(to ${props.rise}, var(--qm-ht-rose) 0%, var(--qm-ht-rose) ${Math.max(0, level - washBand)}%, transparent ${Math.min(100, level + washBand)}%)`,
        }}
      />
      <Blossom opacity={Math.pow(c, 1.15) * 0.13} />
      {complete && <PrestigeFrame />}
      {props.children}
    </Card>
  );
}

function nameOf(tracked: readonly HabitView[], id: string | undefined): string {
  return tracked.find((view) => view.id === id)?.name ?? "—";
}

export const JourneyColumn = memo(function JourneyColumn(props: {
  journey: Journey;
  tracked: readonly HabitView[];
  figures: boolean;
}) {
  const { t, i18n } = useTranslation("habits");
  const format = useFormat();
  const locale = i18n.resolvedLanguage ?? "en";
  const { journey, figures } = props;
  const consistency = displayPercent(journey.overallConsistency);
  const strongest = journey.strongest;
  const care = journey.needsCare;
  const best = journey.bestMonth;
  const rows = [
    {
      key: "started",
      label: t("journey.started"),
      value: journey.journeyStarted ? format.date(journey.journeyStarted, "medium") : "—",
      detail: t("journey.startedDetail"),
    },
    {
      key: "strongest",
      label: t("journey.strongest"),
      value: strongest
        ? strongest.othersTied > 0
          ? t("daily.strongestTied", {
              name: nameOf(props.tracked, strongest.habitId),
              count: strongest.othersTied,
            })
          : nameOf(props.tracked, strongest.habitId)
        : "—",
      detail: strongest
        ? figures
          ? t("journey.consistencyPercent", { percent: displayPercent(strongest.percent) })
          : t("journey.steadiest")
        : t("journey.noHistory"),
    },
    {
      key: "care",
      label: t("journey.care"),
      value: care ? nameOf(props.tracked, care.habitId) : "—",
      detail: care
        ? figures
          ? t("journey.consistencyPercent", { percent: displayPercent(care.percent) })
          : t("journey.careDetail")
        : t("journey.careNone"),
    },
    {
      key: "best",
      label: t("journey.best"),
      value: best ? monthAndYear(best.month, locale) : "—",
      detail: best
        ? figures
          ? t("journey.bestPercent", { percent: displayPercent(best.percent) })
          : t("journey.bestDetail")
        : t("journey.bestNone"),
    },
  ];
  return (
    <JourneyCard consistency={journey.overallConsistency} className="qm-ht-journey" rise="top">
      <p className="qm-ht-eyebrow">{t("journey.eyebrow")}</p>
      <h2 className="qm-ht-heading">{t("journey.title")}</h2>
      {figures && (
        <div className="qm-ht-journey__consistency">
          <span>{t("journey.consistency")}</span>
          <strong>{consistency}%</strong>
        </div>
      )}
      <dl className="qm-ht-journey__rows">
        {rows.map((row) => (
          <div key={row.key}>
            <dt>{row.label}</dt>
            <dd>{row.value}</dd>
            <dd className="qm-ht-stats__detail">{row.detail}</dd>
          </div>
        ))}
      </dl>
      <p className="qm-ht-journey__quote">{t("journey.quote")}</p>
    </JourneyCard>
  );
});

export function JourneyStrip(props: { journey: Journey; figures: boolean }) {
  const { t } = useTranslation("habits");
  const format = useFormat();
  const { journey } = props;
  return (
    <JourneyCard consistency={journey.overallConsistency} className="qm-ht-strip" rise="right">
      <strong>{t("journey.strip")}</strong>
      {props.figures && <span>{displayPercent(journey.overallConsistency)}%</span>}
      {journey.journeyStarted && (
        <span className="qm-ht-stats__detail">
          {t("journey.since", { date: format.date(journey.journeyStarted, "medium") })}
        </span>
      )}
    </JourneyCard>
  );
}
