import { Button, Card, DatePicker, Field } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { weekLabel } from "../model/labels";
import {
  isArchivedNow,
  periodRange,
  periodStart,
  periodStatus,
  periodTypeOfFrequency,
  type Frequency,
} from "../model/periods";
import { roundHalfAway } from "../model/progress";
import type { HabitView } from "../model/projection";
import type { HabitActions } from "./HabitsPanel";

/** The narrow layout's habit card: one date, one frequency, slot buttons. */
export function CompactHabits(props: {
  tracked: readonly HabitView[];
  today: string;
  figures: boolean;
  actions: HabitActions;
}) {
  const { t, i18n } = useTranslation("habits");
  const locale = i18n.resolvedLanguage ?? "en";
  const [tab, setTab] = useState<Frequency>("daily");
  const [date, setDate] = useState(props.today);
  const type = periodTypeOfFrequency(tab);
  const start = periodStart(type, date);
  const cards = props.tracked.flatMap((view) => {
    if (isArchivedNow(view.domain)) return [];
    const status = periodStatus(view.domain, type, start, props.today);
    return status && status.frequency === tab ? [{ view, status }] : [];
  });
  const completed = cards.reduce((sum, card) => sum + card.status.completed, 0);
  const total = cards.reduce((sum, card) => sum + card.status.target, 0);
  const tabs: Frequency[] = ["daily", "weekly", "monthly"];
  return (
    <Card className="qm-ht-compact" viewTransitionName="ht-habits-panel" data-tour="habits">
      <div className="qm-ht-habits__head">
        <h2 className="qm-ht-heading">{t("panel.title")}</h2>
        <Button size="sm" onClick={props.actions.add} data-tour="add">
          {t("panel.add")}
        </Button>
      </div>
      <div role="tablist" className="qm-ht-tabs" aria-label={t("panel.title")}>
        {tabs.map((value) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            className="qm-ht-tab"
            onClick={() => setTab(value)}
          >
            {t(`frequency.${value}`)}
          </button>
        ))}
      </div>
      <Field label={t("compact.chooseDate")}>
        <DatePicker
          value={date}
          max={props.today}
          today={props.today}
          onChange={(value) => value && setDate(value)}
        />
      </Field>
      {total > 0 && (
        <p className="qm-ht-compact__summary">
          {t("compact.summary", { completed, total })}
          {props.figures && ` · ${roundHalfAway((completed / total) * 100)}%`}
        </p>
      )}
      {tab === "weekly" && (
        <p className="qm-ht-stats__detail">
          {t("compact.week", { label: weekLabel(periodRange(type, start), locale) })}
        </p>
      )}
      {cards.length === 0 ? (
        <p className="qm-ht-empty">
          {t(
            tab === "daily"
              ? "compact.emptyDaily"
              : tab === "weekly"
                ? "compact.emptyWeekly"
                : "compact.emptyMonthly",
          )}
        </p>
      ) : (
        <ul className="qm-ht-compact__list">
          {cards.map(({ view, status }) => (
            <li key={view.id} className="qm-ht-compact__card">
              <span className="qm-ht-row__name">{view.name}</span>
              <Button size="sm" variant="ghost" onClick={() => props.actions.edit(view)}>
                {t("compact.edit")}
              </Button>
              <div className="qm-ht-circles">
                {Array.from({ length: status.target }, (_, index) => {
                  const slot = index + 1;
                  const filled = slot <= status.completed;
                  return (
                    <button
                      key={slot}
                      type="button"
                      className="qm-ht-circle"
                      aria-pressed={filled}
                      aria-label={t("compact.slot", {
                        name: view.name,
                        slot,
                        target: status.target,
                      })}
                      onClick={() => {
                        const value =
                          type === "day"
                            ? filled
                              ? 0
                              : 1
                            : filled
                              ? Math.max(0, status.completed - 1)
                              : status.completed + 1;
                        props.actions.tick(view, type, start, value);
                      }}
                    />
                  );
                })}
              </div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
