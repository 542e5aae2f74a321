// The reporting period: chosen by the person, kept only in the address.
import { choiceKey, textKey, withoutEmpty, type RawSearch } from "../../../app/search";
import {
  addMonths,
  earlierDate,
  firstDayOfMonth,
  isValidLocalDate,
  lastDayOfMonth,
  laterDate,
  monthKeyOf,
} from "../../../core/time/localDate";
import { transactionKinds, type TransactionKind } from "./types";

export const periodModes = ["month", "3m", "6m", "12m", "year", "all", "custom"] as const;
export type PeriodMode = (typeof periodModes)[number];

export type Selection =
  | { mode: "month"; month: string }
  | { mode: "3m" | "6m" | "12m" | "year" | "all" }
  | { mode: "custom"; from: string; to: string };

export interface DateRange {
  from: string;
  to: string;
}

export interface PlannerSearch {
  p?: Exclude<PeriodMode, "month">;
  m?: string;
  from?: string;
  to?: string;
}

const monthPattern = /^\d{4}-(0[1-9]|1[0-2])$/;

// A custom day the month lacks (2026-02-30) is dropped like any other
// parameter that names no day.
const dateKey = (value: unknown) => {
  const text = textKey(value, 10);
  return text && isValidLocalDate(text) ? text : undefined;
};

export function plannerSearch(raw: RawSearch): PlannerSearch {
  const chosen = choiceKey(raw.p, periodModes);
  const p = chosen === "month" ? undefined : chosen;
  const month = textKey(raw.m, 7);
  return withoutEmpty({
    p,
    m: !p && month && monthPattern.test(month) ? month : undefined,
    from: p === "custom" ? dateKey(raw.from) : undefined,
    to: p === "custom" ? dateKey(raw.to) : undefined,
  });
}

export interface TransactionsSearch extends PlannerSearch {
  q?: string;
  kind?: TransactionKind;
  category?: string;
}

const categoryIdPattern = /^[0-9a-fA-F-]{36}$/;

export function transactionsSearch(raw: RawSearch): TransactionsSearch {
  const category = textKey(raw.category, 36);
  return withoutEmpty({
    ...plannerSearch(raw),
    q: textKey(raw.q, 120),
    kind: choiceKey(raw.kind, transactionKinds),
    category:
      category === "none" || (category && categoryIdPattern.test(category)) ? category : undefined,
  });
}

export function selectionFromSearch(search: PlannerSearch, today: string): Selection {
  const p = search.p ?? "month";
  if (p === "month") return { mode: "month", month: search.m ?? monthKeyOf(today) };
  if (p === "custom") {
    return {
      mode: "custom",
      from: search.from ?? firstDayOfMonth(monthKeyOf(today)),
      to: search.to ?? today,
    };
  }
  return { mode: p };
}

/** The address parameters of a selection; the current month writes none. */
export function searchFromSelection(selection: Selection, today: string): PlannerSearch {
  switch (selection.mode) {
    case "month":
      return selection.month === monthKeyOf(today) ? {} : { m: selection.month };
    case "custom":
      return { p: "custom", from: selection.from, to: selection.to };
    default:
      return { p: selection.mode };
  }
}

/** Only the period parameters travel between sections. */
export function periodParams(search: PlannerSearch): PlannerSearch {
  return withoutEmpty({ p: search.p, m: search.m, from: search.from, to: search.to });
}

/** The inclusive date range of a selection; `bookedOn` are the live bookings' dates. */
export function resolvePeriod(
  selection: Selection,
  today: string,
  bookedOn: readonly string[] = [],
): DateRange {
  switch (selection.mode) {
    case "month":
      return { from: firstDayOfMonth(selection.month), to: lastDayOfMonth(selection.month) };
    case "3m":
    case "6m":
    case "12m": {
      const n = Number(selection.mode.slice(0, -1));
      return { from: firstDayOfMonth(addMonths(monthKeyOf(today), -(n - 1))), to: today };
    }
    case "year":
      return { from: `${today.slice(0, 4)}-01-01`, to: today };
    case "all": {
      let from = today;
      let to = today;
      for (const date of bookedOn) {
        if (date < from) from = date;
        if (date > to) to = date;
      }
      return { from, to };
    }
    case "custom":
      return {
        from: earlierDate(selection.from, selection.to),
        to: laterDate(selection.from, selection.to),
      };
  }
}

export function periodKey(selection: Selection): string {
  if (selection.mode === "month") return `month:${selection.month}`;
  if (selection.mode === "custom") return `custom:${selection.from}:${selection.to}`;
  return selection.mode;
}

export type SwitchDirection = "next" | "previous" | "fade";

export function switchDirection(before: Selection, after: Selection): SwitchDirection {
  if (before.mode === "month" && after.mode === "month" && before.month !== after.month) {
    return after.month > before.month ? "next" : "previous";
  }
  if (before.mode === after.mode) return "fade";
  return periodModes.indexOf(after.mode) > periodModes.indexOf(before.mode) ? "next" : "previous";
}

/** The selection after picking a mode in the picker; the same mode changes nothing. */
export function pickMode(
  current: Selection,
  mode: PeriodMode,
  range: DateRange,
  today: string,
): Selection {
  if (mode === current.mode) return current;
  if (mode === "month") return { mode, month: monthKeyOf(today) };
  if (mode === "custom") return { mode, from: range.from, to: range.to };
  return { mode };
}

/**
 * The January default: a new booking is dated today, unless a single month
 * that ended before today is selected, then that month's last day.
 */
export function defaultBookingDate(selection: Selection, today: string): string {
  if (selection.mode !== "month") return today;
  const last = lastDayOfMonth(selection.month);
  return last < today ? last : today;
}
