import { ChevronLeft, ChevronRight } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { IconButton } from "@quillmoor/ui";
import {
  addDays,
  addMonths,
  dayNumber,
  firstDayOfMonth,
  monthKeyOf,
} from "../../../core/time/localDate";

/** Six weeks from the Monday on or before the first of the month. */
export function monthDays(monthKey: string): string[] {
  const first = firstDayOfMonth(monthKey);
  // Day 0 (1970-01-01) was a Thursday: Monday is 0 after shifting by three.
  const weekday = (dayNumber(first) + 3) % 7;
  const start = addDays(first, -((weekday + 7) % 7));
  return Array.from({ length: 42 }, (_, index) => addDays(start, index));
}

export interface MonthPanelProps {
  value: string;
  today: string;
  locale: string;
  onPick: (date: string) => void;
}

/** A month to pick a day from: Monday first, six rows, today marked. */
export function MonthPanel({ value, today, locale, onPick }: MonthPanelProps) {
  const { t } = useTranslation("todo");
  const [month, setMonth] = useState(() => monthKeyOf(value));
  const days = monthDays(month);
  const noon = (date: string) => new Date(`${date}T12:00:00Z`);
  const monthName = new Intl.DateTimeFormat(locale, {
    month: "long",
    year: "numeric",
    timeZone: "UTC",
  }).format(noon(`${month}-01`));
  const weekday = new Intl.DateTimeFormat(locale, { weekday: "short", timeZone: "UTC" });
  const full = new Intl.DateTimeFormat(locale, {
    weekday: "long",
    day: "numeric",
    month: "long",
    timeZone: "UTC",
  });
  return (
    <div className="qm-todo-month">
      <div className="qm-todo-month__head">
        <IconButton
          label={t("previousMonth")}
          icon={<ChevronLeft size={16} />}
          onClick={() => setMonth(addMonths(month, -1))}
        />
        <span aria-live="polite">{monthName}</span>
        <IconButton
          label={t("nextMonth")}
          icon={<ChevronRight size={16} />}
          onClick={() => setMonth(addMonths(month, 1))}
        />
      </div>
      <div className="qm-todo-month__grid" role="group" aria-label={monthName}>
        {days.slice(0, 7).map((date) => (
          <span key={`w-${date}`} className="qm-todo-month__weekday" aria-hidden="true">
            {weekday.format(noon(date)).replace(/\./g, "")}
          </span>
        ))}
        {days.map((date) => (
          <button
            key={date}
            type="button"
            className={[
              "qm-todo-month__day",
              monthKeyOf(date) !== month && "qm-todo-month__day--outside",
              date === today && "qm-todo-month__day--today",
              date === value && "qm-todo-month__day--chosen",
            ]
              .filter(Boolean)
              .join(" ")}
            aria-label={full.format(noon(date))}
            aria-pressed={date === value}
            aria-current={date === today ? "date" : undefined}
            onClick={() => onPick(date)}
          >
            {Number(date.slice(8))}
          </button>
        ))}
      </div>
    </div>
  );
}
