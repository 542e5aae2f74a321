// Run with: npx vitest bench --run --project @quillmoor/web apps/web/src/tools/habit-tracker/model/figures.bench.ts
// The month model and the journey run on every change of the tracker's data:
// 20 habits with three years of daily ticks (about 22,000 entries) should take
// well under a frame (16 ms). Building the projections with their entry
// indexes is measured beside it, so the figures' own share is the difference.
import { bench, describe } from "vitest";
import { addDays, datesInRange } from "../../../core/time/localDate";
import { journey } from "./journey";
import { buildMonthModel } from "./month";
import { buildHabitViews } from "./projection";
import type { EntryRecord, HabitRecord } from "./records";

const today = "2026-12-13";
const start = addDays(today, -1095);
const days = datesInRange(start, today);

function habit(index: number): HabitRecord {
  const id = `h${index}`;
  const schedule = (n: number, frequency: "daily" | "weekly", target: number, from: string) => ({
    id: `${id}-s${n}`,
    habit_id: id,
    frequency,
    target,
    effective_from: from,
    created_at: "",
    updated_at: "",
    deleted_at: null,
  });
  return {
    id,
    name: `Habit ${index}`,
    icon: null,
    start_date: start,
    waiting_since: null,
    settled_at: null,
    sort_order: index,
    // Every fourth habit spent a season as a weekly one, every fifth was archived for a while.
    schedules:
      index % 4 === 0
        ? [
            schedule(0, "daily", 1, start),
            schedule(1, "weekly", 3, "2025-03-01"),
            schedule(2, "daily", 1, "2025-06-01"),
          ]
        : [schedule(0, "daily", 1, start)],
    archive_periods:
      index % 5 === 0
        ? [
            {
              id: `${id}-a`,
              habit_id: id,
              archived_from: "2025-09-01",
              restored_from: "2025-10-15",
              created_at: "",
              updated_at: "",
              deleted_at: null,
            },
          ]
        : [],
    created_at: `${start}T08:00:00Z`,
    updated_at: "",
    deleted_at: null,
  };
}

const habits = Array.from({ length: 20 }, (_, index) => habit(index));
const entries: EntryRecord[] = habits.flatMap((h, index) =>
  days
    .filter((_, day) => (day + index) % 60 !== 0)
    .map((day) => ({
      id: `${h.id}-${day}`,
      habit_id: h.id,
      period_type: "day" as const,
      period_start: day,
      value: 1,
      created_at: "",
      updated_at: "",
    })),
);

describe(`20 habits, ${entries.length} entries`, () => {
  bench("projections with their entry indexes", () => {
    buildHabitViews(habits, entries);
  });

  // Every run takes projections of its own, so no figure comes from a cache.
  const runs = 20;
  let pool: ReturnType<typeof buildHabitViews>[] = [];
  let next = 0;
  bench(
    "the month model and the journey",
    () => {
      const views = pool[next++ % runs] ?? [];
      const model = buildMonthModel(views, "2026-12", today);
      journey(
        views.map((view) => view.domain),
        model.referenceDay,
      );
    },
    {
      iterations: runs,
      time: 0,
      warmupIterations: 0,
      warmupTime: 0,
      setup: () => {
        pool = Array.from({ length: runs }, () => buildHabitViews(habits, entries));
        next = 0;
      },
    },
  );
});
