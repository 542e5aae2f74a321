import { Checkbox, SegmentedControl, SettingsSection, Switch } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useProfileChange } from "../../../app/useProfileChange";
import { activeHabits, type HabitsLimit } from "../model/active";
import { isArchivedNow } from "../model/periods";
import { useHabitTracker, useHabitWrites } from "../useHabits";
import { useHabitPreferences, useNotify } from "../usePage";

const limits = ["none", "1", "2", "3"] as const;

/** How the tracker shows habits: streaks, percentages and the limit of habits in progress. */
export function HabitDisplaySettings(props: { index?: number; embedded?: boolean }) {
  const { t } = useTranslation("habits");
  const preferences = useHabitPreferences();
  const save = useProfileChange();
  const notify = useNotify();
  const writes = useHabitWrites(notify);
  const { tracked } = useHabitTracker();
  const [listShown, setListShown] = useState(false);
  const change = (values: Record<string, unknown>) =>
    void save({ preferences: values }).catch(() => undefined);
  const open = tracked.filter((view) => !isArchivedNow(view.domain));
  const limit = preferences.limit;
  const reached = limit !== null && activeHabits(tracked).length >= limit;
  const showList = limit !== null && open.length > 0 && (reached || listShown);
  if (showList && !listShown) setListShown(true);

  const content = (
    <div className="qm-ht-settings" data-tour="feedback">
      <Switch
        label={t("settings.streaks")}
        description={t("settings.streaksHint")}
        checked={preferences.streaks}
        onCheckedChange={(on) => change({ habits_streaks: on })}
      />
      <Switch
        label={t("settings.figures")}
        description={t("settings.figuresHint")}
        checked={preferences.figures}
        onCheckedChange={(on) => change({ habits_figures: on })}
      />
      <div data-tour="limit">
        <p className="qm-ht-settings__label">{t("settings.limit")}</p>
        <SegmentedControl
          label={t("settings.limit")}
          value={limit === null ? "none" : String(limit)}
          onValueChange={(value) =>
            change({ habits_limit: value === "none" ? null : (Number(value) as HabitsLimit) })
          }
          options={limits.map((value) => ({
            value,
            label: value === "none" ? t("settings.noLimit") : value,
          }))}
        />
      </div>
      {showList && (
        <div className="qm-ht-settle-list">
          <p>{t("settings.settleList", { count: open.length })}</p>
          {open.map((view) => (
            <Checkbox
              key={view.id}
              label={view.name}
              checked={view.resource.settled_at !== null}
              onCheckedChange={(checked) => void writes.setSettled(view.resource, checked)}
            />
          ))}
        </div>
      )}
    </div>
  );
  if (props.embedded) return content;
  return (
    <SettingsSection
      index={props.index ?? 3}
      title={t("settings.title")}
      description={t("settings.description")}
    >
      {content}
    </SettingsSection>
  );
}
