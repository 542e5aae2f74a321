// The reporting period: a mode, and for a month a stepper, for a custom range
// two dates.
import { DatePicker, Field, IconButton, Select } from "@quillmoor/ui";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";
import { addMonths } from "../../../core/time/localDate";
import { useBudget } from "../context";
import { periodModes, pickMode, type PeriodMode, type Selection } from "../model/period";

const rangeDate: Intl.DateTimeFormatOptions = { day: "numeric", month: "short", year: "numeric" };

/** The month label, "{from} – {to}" for a custom range, else the mode's name. */
export function usePeriodLabel(): string {
  const { t } = useTranslation("budget");
  const { selection, overview, monthLabel, date } = useBudget();
  if (selection.mode === "month") return monthLabel(selection.month);
  if (selection.mode === "custom") {
    return t("period.range", {
      from: date(overview.range.from, rangeDate),
      to: date(overview.range.to, rangeDate),
    });
  }
  return t(`period.modes.${selection.mode}`);
}

export function PeriodPicker() {
  const { t } = useTranslation("budget");
  const { selection, setSelection, overview, today, monthLabel, date } = useBudget();
  const choose = (mode: string) =>
    setSelection(pickMode(selection, mode as PeriodMode, overview.range, today));
  const step = (by: number) => {
    if (selection.mode === "month") {
      setSelection({ mode: "month", month: addMonths(selection.month, by) });
    }
  };
  const setCustom = (change: Partial<Extract<Selection, { mode: "custom" }>>) => {
    if (selection.mode === "custom") setSelection({ ...selection, ...change });
  };
  return (
    <div className="qm-budget-period">
      <Select
        aria-label={t("period.label")}
        value={selection.mode}
        onValueChange={choose}
        options={periodModes.map((mode) => ({ value: mode, label: t(`period.modes.${mode}`) }))}
      />
      {selection.mode === "month" && (
        <div className="qm-budget-period__stepper">
          <IconButton
            label={t("period.previous")}
            icon={<ChevronLeft size={16} aria-hidden="true" />}
            onClick={() => step(-1)}
          />
          <span className="qm-budget-period__month" aria-live="polite">
            {monthLabel(selection.month)}
          </span>
          <IconButton
            label={t("period.next")}
            icon={<ChevronRight size={16} aria-hidden="true" />}
            onClick={() => step(1)}
          />
        </div>
      )}
      {selection.mode === "custom" && (
        <div className="qm-budget-period__custom">
          <Field label={t("period.from")}>
            <DatePicker
              value={selection.from}
              max={selection.to}
              today={today}
              onChange={(from) => from && setCustom({ from })}
            />
          </Field>
          <Field label={t("period.to")}>
            <DatePicker
              value={selection.to}
              min={selection.from}
              today={today}
              onChange={(to) => to && setCustom({ to })}
            />
          </Field>
        </div>
      )}
      {selection.mode !== "month" && selection.mode !== "custom" && (
        <span className="qm-budget-period__range">
          {t("period.range", {
            from: date(overview.range.from, rangeDate),
            to: date(overview.range.to, rangeDate),
          })}
        </span>
      )}
    </div>
  );
}
