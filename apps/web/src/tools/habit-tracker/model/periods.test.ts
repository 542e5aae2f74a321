import { describe, expect, it } from "vitest";
import {
  entryValue,
  isActiveDay,
  isArchivedOn,
  isValidPeriodStart,
  periodRange,
  periodStart,
  periodStatus,
  periodTarget,
  resolvePeriod,
  restoreArchivePeriods,
  scheduleOn,
  validateTick,
  weeksOfMonth,
  type PeriodType,
} from "./periods";
import { projectHabit, type DomainSource, type EntrySource } from "./projection";
import table from "../../../../../../testdata/habit-periods.json";

// The same table drives the service's tests, so both sides compute alike.
interface CaseHabit extends Omit<DomainSource, "id" | "name"> {
  entries: EntrySource[];
}
interface Cases {
  habits: Record<string, CaseHabit>;
  weeks_of_month: { month: string; weeks: [string, string, number][] }[];
  period_start: { type: PeriodType; date: string; start: string }[];
  period_range: { type: PeriodType; start: string; end: string }[];
  valid_start: { type: PeriodType; date: string; valid: boolean }[];
  schedule_on: { habit: string; date: string; effective_from: string | null }[];
  archived_on: { habit: string; date: string; archived: boolean }[];
  active_day: { habit: string; date: string; active: boolean }[];
  entry_value: { habit: string; type: PeriodType; start: string; value: number }[];
  resolve: {
    habit: string;
    type: PeriodType;
    start: string;
    last_day: string | null;
    period: {
      end: string;
      length: number;
      owner: string;
      target: number;
      owned_days: string[];
    } | null;
  }[];
  status: {
    habit: string;
    type: PeriodType;
    start: string;
    today: string;
    status: {
      state: string;
      target: number;
      value: number;
      completed: number;
      end: string;
      frequency: string;
    } | null;
  }[];
  tick: {
    habit: string;
    type: PeriodType;
    start: string;
    value: number;
    today: string;
    result: { max: number } | { code: string };
  }[];
  restore: {
    periods: { archived_from: string; restored_from: string | null }[];
    restored_from: string;
    kept: { archived_from: string; restored_from: string | null }[];
  }[];
}

const cases = table as unknown as Cases;

function habit(name: string) {
  const source = cases.habits[name];
  if (!source) throw new Error(`No habit ${name} in the case table`);
  return projectHabit({ ...source, id: name, name }, source.entries);
}

describe("period arithmetic (shared case table)", () => {
  it("splits months into weeks that never cross the month's end", () => {
    for (const { month, weeks } of cases.weeks_of_month) {
      expect(
        weeksOfMonth(month).map((week) => [week.start, week.end, week.length]),
        month,
      ).toEqual(weeks);
      expect(weeksOfMonth(month).map((week) => week.index)).toEqual(weeks.map((_, i) => i));
    }
  });

  it("finds period starts, ranges and valid starts", () => {
    for (const c of cases.period_start) {
      expect(periodStart(c.type, c.date), `${c.type} ${c.date}`).toBe(c.start);
    }
    for (const c of cases.period_range) {
      expect(periodRange(c.type, c.start), `${c.type} ${c.start}`).toEqual({
        start: c.start,
        end: c.end,
      });
    }
    for (const c of cases.valid_start) {
      expect(isValidPeriodStart(c.type, c.date), `${c.type} ${c.date}`).toBe(c.valid);
    }
  });

  it("finds the schedule in effect, archived days and active days", () => {
    for (const c of cases.schedule_on) {
      expect(
        scheduleOn(habit(c.habit), c.date)?.effectiveFrom ?? null,
        `${c.habit} ${c.date}`,
      ).toBe(c.effective_from);
    }
    for (const c of cases.archived_on) {
      expect(isArchivedOn(habit(c.habit), c.date), `${c.habit} ${c.date}`).toBe(c.archived);
    }
    for (const c of cases.active_day) {
      expect(isActiveDay(habit(c.habit), c.date), `${c.habit} ${c.date}`).toBe(c.active);
    }
  });

  it("reads entry values as whole completions", () => {
    for (const c of cases.entry_value) {
      expect(entryValue(habit(c.habit), c.type, c.start), `${c.habit} ${c.start}`).toBe(c.value);
    }
  });

  it("resolves periods to their owned days and owner", () => {
    for (const c of cases.resolve) {
      const period = resolvePeriod(habit(c.habit), c.type, c.start, c.last_day);
      const label = `${c.habit} ${c.type} ${c.start} ${c.last_day ?? ""}`;
      if (c.period === null) {
        expect(period, label).toBeNull();
        continue;
      }
      expect(period, label).not.toBeNull();
      if (!period) continue;
      expect(
        {
          end: period.end,
          length: period.length,
          owner: period.owner.effectiveFrom,
          target: periodTarget(period),
          owned_days: period.ownedDays,
        },
        label,
      ).toEqual(c.period);
    }
  });

  it("gives each period its status", () => {
    for (const c of cases.status) {
      const status = periodStatus(habit(c.habit), c.type, c.start, c.today);
      const label = `${c.habit} ${c.type} ${c.start}`;
      if (c.status === null) {
        expect(status, label).toBeNull();
        continue;
      }
      expect(status, label).toMatchObject({ ...c.status, type: c.type, start: c.start });
    }
  });

  it("validates ticks before they are sent", () => {
    for (const c of cases.tick) {
      const check = validateTick(habit(c.habit), c.type, c.start, c.value, c.today);
      const expected = "code" in c.result ? { ok: false, ...c.result } : { ok: true, ...c.result };
      expect(check, `${c.habit} ${c.type} ${c.start} = ${c.value}`).toEqual(expected);
    }
  });

  it("ends open archive periods on restore, dropping a same-day one", () => {
    for (const c of cases.restore) {
      expect(restoreArchivePeriods(c.periods, c.restored_from).kept).toEqual(c.kept);
    }
  });
});
