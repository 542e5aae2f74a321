import { CalendarDays, ChevronLeft, ChevronRight } from "lucide-react";
import { Popover } from "radix-ui";
import { useId, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useFieldControl } from "../controls/Field";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import {
  addMonths,
  canShowNextMonth,
  canShowPreviousMonth,
  clampDate,
  firstOfMonth,
  isAllowed,
  monthGrid,
  moveByKey,
  parseDate,
  toUtc,
} from "./calendar";
import "./datePicker.css";

export interface DatePickerProps {
  /** A YYYY-MM-DD text, or "" for no date. */
  value: string;
  onChange: (value: string) => void;
  min?: string;
  max?: string;
  placeholder?: string;
  clearable?: boolean;
  disabled?: boolean;
  /** Today as YYYY-MM-DD in the account's time zone; the device's date when absent. */
  today?: string;
  className?: string;
}

function deviceToday(): string {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

function formatter(language: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  return new Intl.DateTimeFormat(language, { ...options, timeZone: "UTC" });
}

export function DatePicker(props: DatePickerProps) {
  const strings = useInterfaceStrings();
  const field = useFieldControl();
  const valueId = useId();
  const monthLabelId = useId();
  const [open, setOpen] = useState(false);
  const today = props.today ?? deviceToday();
  const value = parseDate(props.value) ? props.value : "";
  const [focused, setFocused] = useState(() => clampDate(value || today, props.min, props.max));
  const gridRef = useRef<HTMLDivElement>(null);
  const focusPending = useRef(false);

  const formats = useMemo(
    () => ({
      trigger: formatter(strings.language, { day: "numeric", month: "long", year: "numeric" }),
      month: formatter(strings.language, { month: "long", year: "numeric" }),
      weekday: formatter(strings.language, { weekday: "short" }),
      day: formatter(strings.language, {
        weekday: "long",
        day: "numeric",
        month: "long",
        year: "numeric",
      }),
    }),
    [strings.language],
  );
  // 1 January 2024 was a Monday.
  const weekdays = useMemo(
    () =>
      Array.from({ length: 7 }, (_, i) =>
        formats.weekday.format(new Date(Date.UTC(2024, 0, 1 + i))).replace(/\./g, ""),
      ),
    [formats],
  );

  const shownText = value
    ? formats.trigger.format(toUtc(value))
    : (props.placeholder ?? strings.chooseDate);
  const month = firstOfMonth(focused);
  const days = monthGrid(month);
  const todayAllowed = isAllowed(today, props.min, props.max);

  const openPanel = (next: boolean) => {
    if (next) setFocused(clampDate(value || today, props.min, props.max));
    setOpen(next);
  };

  useLayoutEffect(() => {
    if (!open || !focusPending.current) return;
    const button = gridRef.current?.querySelector<HTMLButtonElement>(`[data-date="${focused}"]`);
    if (button) {
      button.focus();
      focusPending.current = false;
    }
  });

  const moveTo = (date: string) => {
    setFocused(date);
    focusPending.current = true;
  };

  const choose = (date: string) => {
    if (!isAllowed(date, props.min, props.max)) return;
    props.onChange(date);
    setOpen(false);
  };

  const onGridKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = moveByKey(focused, event, props.min, props.max);
    if (next === null) return;
    event.preventDefault();
    moveTo(next);
  };

  const stepMonth = (months: number) => {
    setFocused(clampDate(addMonths(focused, months), props.min, props.max));
  };

  return (
    <Popover.Root open={open} onOpenChange={openPanel}>
      <Popover.Trigger
        id={field?.id}
        disabled={props.disabled ?? field?.disabled}
        aria-labelledby={field ? `${field.labelId} ${valueId}` : undefined}
        aria-label={field ? undefined : shownText}
        aria-describedby={field?.describedBy}
        aria-invalid={field?.invalid || undefined}
        className={qmClass("date-trigger", !value && "date-trigger--empty", props.className)}
      >
        <span id={valueId}>{shownText}</span>
        <CalendarDays size={16} aria-hidden="true" />
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className="qm-date-panel qm-glass qm-glass--solid"
          side="bottom"
          align="start"
          sideOffset={6}
          collisionPadding={12}
          aria-labelledby={monthLabelId}
          role="dialog"
          onOpenAutoFocus={(event) => {
            // The focus goes to the shown day rather than the first button.
            event.preventDefault();
            gridRef.current?.querySelector<HTMLButtonElement>('[tabindex="0"]')?.focus();
            focusPending.current = false;
          }}
        >
          <div className="qm-date-panel__head">
            <button
              type="button"
              className="qm-date-panel__nav"
              aria-label={strings.previousMonth}
              disabled={!canShowPreviousMonth(month, props.min)}
              onClick={() => stepMonth(-1)}
            >
              <ChevronLeft size={18} aria-hidden="true" />
            </button>
            <p id={monthLabelId} className="qm-date-panel__month" aria-live="polite">
              {formats.month.format(toUtc(month))}
            </p>
            <button
              type="button"
              className="qm-date-panel__nav"
              aria-label={strings.nextMonth}
              disabled={!canShowNextMonth(month, props.max)}
              onClick={() => stepMonth(1)}
            >
              <ChevronRight size={18} aria-hidden="true" />
            </button>
          </div>
          <div
            role="grid"
            aria-labelledby={monthLabelId}
            className="qm-date-grid"
            ref={gridRef}
            onKeyDown={onGridKey}
          >
            <div role="row" className="qm-date-grid__row">
              {weekdays.map((name) => (
                <span role="columnheader" key={name} className="qm-date-grid__weekday">
                  {name}
                </span>
              ))}
            </div>
            {[0, 1, 2, 3, 4, 5].map((week) => (
              <div role="row" key={week} className="qm-date-grid__row">
                {days.slice(week * 7, week * 7 + 7).map((day) => {
                  const allowed = isAllowed(day, props.min, props.max);
                  const selected = day === value;
                  return (
                    <span role="gridcell" key={day} aria-selected={selected}>
                      <button
                        type="button"
                        data-date={day}
                        tabIndex={day === focused ? 0 : -1}
                        disabled={!allowed}
                        aria-label={formats.day.format(toUtc(day))}
                        aria-current={day === today ? "date" : undefined}
                        className={qmClass(
                          "date-grid__day",
                          !day.startsWith(month.slice(0, 7)) && "date-grid__day--outside",
                          selected && "date-grid__day--selected",
                          day === today && !selected && "date-grid__day--today",
                        )}
                        onClick={() => choose(day)}
                        onFocus={() => setFocused(day)}
                      >
                        {Number(day.slice(8))}
                      </button>
                    </span>
                  );
                })}
              </div>
            ))}
          </div>
          {((props.clearable && value) || todayAllowed) && (
            <div className="qm-date-panel__foot">
              {props.clearable && value && (
                <button
                  type="button"
                  className="qm-date-panel__action"
                  onClick={() => {
                    props.onChange("");
                    setOpen(false);
                  }}
                >
                  {strings.clearDate}
                </button>
              )}
              {todayAllowed && (
                <button
                  type="button"
                  className="qm-date-panel__action"
                  onClick={() => choose(today)}
                >
                  {strings.today}
                </button>
              )}
            </div>
          )}
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
