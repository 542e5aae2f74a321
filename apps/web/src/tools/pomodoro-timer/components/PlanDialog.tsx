// Planning a session: intervals, their length and the breaks, each from its
// presets or typed, and an optional goal.
import { Button, Dialog, Field, Input } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { planFields, planTotals, startingPlan, takeTyped, type PlanFieldRule } from "../model/plan";
import { durationParts } from "../model/phases";
import { goalLimit, type PlanMinutes } from "../model/timer";

const fieldWords: Record<PlanFieldRule["field"], { label: string; unit: string }> = {
  intervals: { label: "timer.dialog.intervals", unit: "timer.dialog.intervalsUnit" },
  focus_minutes: { label: "timer.dialog.focus", unit: "timer.dialog.minutesUnit" },
  break_minutes: { label: "timer.dialog.break", unit: "timer.dialog.minutesUnit" },
};

function PlanValue(props: {
  rule: PlanFieldRule;
  value: number;
  onChange: (value: number) => void;
}) {
  const { t } = useTranslation("studyLog");
  const { rule, value } = props;
  const [typed, setTyped] = useState<string | null>(null);
  const words = fieldWords[rule.field];
  return (
    <Field
      label={t(words.label)}
      description={t("timer.dialog.range", { min: rule.min, max: rule.max })}
    >
      <div className="qm-pomodoro-plan__row">
        <div className="qm-pomodoro-plan__presets" role="group" aria-label={t(words.label)}>
          {rule.presets.map((preset) => (
            <Button
              key={preset}
              type="button"
              size="sm"
              variant={preset === value ? "brand" : "quiet"}
              aria-pressed={preset === value}
              onClick={() => {
                setTyped(null);
                props.onChange(preset);
              }}
            >
              {preset}
            </Button>
          ))}
        </div>
        <Input
          inputMode="numeric"
          className="qm-pomodoro-plan__number"
          value={typed ?? String(value)}
          onChange={(event) => {
            setTyped(event.target.value);
            const taken = takeTyped(rule, event.target.value);
            if (taken !== null) props.onChange(taken);
          }}
          onBlur={() => setTyped(null)}
        />
        <span className="qm-pomodoro-plan__unit">{t(words.unit)}</span>
      </div>
    </Field>
  );
}

export function PlanDialog(props: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  lastPlan: PlanMinutes | null;
  onStart: (plan: PlanMinutes | null, goal: string) => void;
}) {
  const { t } = useTranslation("studyLog");
  const [plan, setPlan] = useState(() => startingPlan(props.lastPlan));
  const [goal, setGoal] = useState("");
  const { breaks, totalMinutes } = planTotals(plan);
  const start = (withPlan: boolean) => {
    props.onStart(withPlan ? plan : null, goal.trim());
    props.onOpenChange(false);
  };
  return (
    <Dialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={t("timer.dialog.title")}
      description={t("timer.dialog.description")}
      footer={
        <>
          <Button variant="quiet" onClick={() => start(false)}>
            {t("timer.dialog.open")}
          </Button>
          <Button onClick={() => start(true)}>{t("timer.dialog.start")}</Button>
        </>
      }
    >
      <div className="qm-pomodoro-plan">
        {planFields.map((rule) => (
          <PlanValue
            key={rule.field}
            rule={rule}
            value={plan[rule.field]}
            onChange={(value) => setPlan((current) => ({ ...current, [rule.field]: value }))}
          />
        ))}
        <Field label={t("timer.dialog.goal")}>
          <Input
            value={goal}
            maxLength={goalLimit}
            placeholder={t("timer.dialog.goalPlaceholder")}
            onChange={(event) => setGoal(event.target.value)}
          />
        </Field>
        <p className="qm-pomodoro-plan__summary" aria-live="polite">
          {t("timer.dialog.summary", {
            intervals: plan.intervals,
            focus: plan.focus_minutes,
            breaks,
            break: plan.break_minutes,
            total: t("timer.duration", durationParts(totalMinutes * 60)),
          })}
        </p>
      </div>
    </Dialog>
  );
}
