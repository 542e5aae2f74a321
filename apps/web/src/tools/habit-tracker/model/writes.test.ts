import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import type { SubmitInput, SubmitMutation } from "../../../core/outbox/submit";
import { isLimitFull, activeHabits } from "./active";
import { buildHabitViews } from "./projection";
import { habitQueryKeys } from "./reads";
import type { HabitRecord } from "./records";
import { createHabitWrites, planScheduleChange, type HabitNotice } from "./writes";

function habit(id: string, sortOrder: number, extra: Partial<HabitRecord> = {}): HabitRecord {
  return {
    id,
    name: `Habit ${id}`,
    icon: null,
    start_date: "2026-03-01",
    waiting_since: null,
    settled_at: null,
    sort_order: sortOrder,
    schedules: [
      {
        id: `s-${id}`,
        habit_id: id,
        frequency: "daily",
        target: 1,
        effective_from: "2026-03-01",
        created_at: "t",
        updated_at: "t",
        deleted_at: null,
      },
    ],
    archive_periods: [],
    created_at: "2026-03-01T00:00:00Z",
    updated_at: "2026-03-01T00:00:00Z",
    deleted_at: null,
    ...extra,
  };
}

function setup(submit: SubmitMutation) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const notices: HabitNotice[] = [];
  let n = 0;
  const writes = createHabitWrites({
    queryClient,
    submit,
    texts: (key, values) => (values ? `${key}:${values.name}` : key),
    notify: (notice) => notices.push(notice),
    today: () => "2026-03-10",
    now: () => "2026-03-10T09:00:00.000Z",
    newId: () => `id-${++n}`,
  });
  return { queryClient, writes, notices };
}

describe("habit writes", () => {
  it("sends a habit's creation before its schedule and shows it at once, below the others", async () => {
    const sent: SubmitInput[] = [];
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const { queryClient, writes } = setup(async <T>(input: SubmitInput) => {
      sent.push(input);
      if (sent.length === 1) await gate; // the habit's own request is slow
      return { queued: true } as { queued: boolean; data?: T };
    });
    queryClient.setQueryData(habitQueryKeys.list, [habit("a", 4), habit("b", 7)]);

    const created = writes.createHabit({
      name: " Walk ",
      icon: "movement",
      startDate: "2026-03-10",
      frequency: "weekly",
      target: 3,
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    const list = queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list) ?? [];
    expect(list.map((h) => [h.name, h.sort_order])).toEqual([
      ["Habit a", 4],
      ["Habit b", 7],
      ["Walk", 8],
    ]);
    release();
    await created;
    expect(sent.map((s) => s.path)).toEqual(["/habits/id-1", "/habits/id-1/schedules/id-2"]);
    expect(sent[1]?.body).toEqual({ frequency: "weekly", target: 3, effective_from: "2026-03-10" });
    expect(sent[0]?.label).toBe("label.newHabit:Walk");
  });

  it("takes a refused habit out of the list again and passes the error on", async () => {
    const { queryClient, writes } = setup(() =>
      Promise.reject(new Error("Please fill in this field.")),
    );
    queryClient.setQueryData(habitQueryKeys.list, [habit("a", 0)]);
    await expect(
      writes.createHabit({
        name: "x",
        icon: null,
        startDate: "2026-03-10",
        frequency: "daily",
        target: 1,
      }),
    ).rejects.toThrow("Please fill in this field.");
    expect(queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list)?.map((h) => h.id)).toEqual([
      "a",
    ]);
  });

  it("refuses an invalid tick locally with the code's notice and sends nothing", async () => {
    const sent: SubmitInput[] = [];
    const { queryClient, writes, notices } = setup(async (input) => {
      sent.push(input);
      return { queued: true };
    });
    queryClient.setQueryData(habitQueryKeys.entries("2026-03-01"), []);
    expect(await writes.setEntry(habit("a", 0), "day", "2026-03-10", 2)).toBe(false);
    expect(notices).toEqual([{ tone: "attention", title: "tick.entry_value_out_of_range" }]);
    expect(await writes.setEntry(habit("a", 0), "day", "2026-03-10", 1)).toBe(true);
    expect(sent.map((s) => s.path)).toEqual(["/habits/a/entries/day/2026-03-10"]);
    expect(queryClient.getQueryData(habitQueryKeys.entries("2026-03-01"))).toMatchObject([
      { habit_id: "a", period_type: "day", period_start: "2026-03-10", value: 1 },
    ]);
  });

  it("archives and restores on the same day without leaving a period", async () => {
    const { queryClient, writes } = setup(async () => ({ queued: true }));
    queryClient.setQueryData(habitQueryKeys.list, [habit("a", 0)]);
    await writes.archive(habit("a", 0));
    const archived = queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list)?.[0];
    expect(archived?.archive_periods).toMatchObject([
      { archived_from: "2026-03-10", restored_from: null },
    ]);
    expect(archived?.archive_periods[0]?.id.startsWith("local-")).toBe(true);
    if (archived) await writes.restore(archived);
    expect(
      queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list)?.[0]?.archive_periods,
    ).toEqual([]);
  });
});

describe("schedule changes", () => {
  it("writes a new rule only when frequency or target differ, reusing the id of the same date", () => {
    const h = habit("a", 0);
    const same = planScheduleChange(
      h,
      {
        name: "A",
        icon: null,
        startDate: "2026-03-01",
        frequency: "daily",
        target: 5,
        effectiveFrom: "2026-04-01",
      },
      () => "new",
      "now",
    );
    expect(same.schedule).toBeNull();
    const sameDate = planScheduleChange(
      h,
      {
        name: "A",
        icon: null,
        startDate: "2026-03-01",
        frequency: "weekly",
        target: 2,
        effectiveFrom: "2026-03-01",
      },
      () => "new",
      "now",
    );
    expect(sameDate.schedule?.id).toBe("s-a");
    expect(sameDate.schedules).toHaveLength(1);
    const later = planScheduleChange(
      h,
      {
        name: "A",
        icon: null,
        startDate: "2026-03-01",
        frequency: "weekly",
        target: 2,
        effectiveFrom: "2026-10-15",
      },
      () => "new",
      "now",
    );
    expect(later.schedules.map((s) => [s.id, s.effective_from])).toEqual([
      ["s-a", "2026-03-01"],
      ["new", "2026-10-15"],
    ]);
  });
});

describe("the limit of habits in progress", () => {
  it("is full with two active habits and a settled third; archiving one frees a place", () => {
    const habits = [
      habit("a", 0),
      habit("b", 1),
      habit("c", 2, { settled_at: "2026-03-05T00:00:00Z" }),
    ];
    const views = buildHabitViews(habits, []);
    expect(activeHabits(views).map((v) => v.id)).toEqual(["a", "b"]);
    expect(isLimitFull(views, 2)).toBe(true);
    expect(isLimitFull(views, null)).toBe(false);
    const archived = buildHabitViews(
      [
        habit("a", 0, {
          archive_periods: [
            {
              id: "p",
              habit_id: "a",
              archived_from: "2026-03-10",
              restored_from: null,
              created_at: "t",
              updated_at: "t",
              deleted_at: null,
            },
          ],
        }),
        habits[1] as HabitRecord,
        habits[2] as HabitRecord,
      ],
      [],
      new Map(views.map((v) => [v.id, v])),
    );
    expect(isLimitFull(archived, 2)).toBe(false);
    expect(archived[1]).toBe(views[1]);
  });
});
