import { QueryClient, QueryObserver, type QueryKey } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import type { SubmitInput, SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { isLimitFull, activeHabits } from "./model/active";
import { buildHabitViews } from "./model/projection";
import { habitQueryKeys } from "./model/reads";
import type { EntryRecord, HabitRecord, ScheduleRecord } from "./model/records";
import { createChain } from "../../core/sync/write";
import { planScheduleChange, type UpdateHabitInput } from "./model/writes";
import { createHabitWrites, type HabitNotice, type HabitWrites } from "./writes";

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
    chain: createChain(),
  });
  return { queryClient, writes, notices };
}

function rule(
  id: string,
  habitId: string,
  frequency: ScheduleRecord["frequency"],
  target: number,
  from: string,
): ScheduleRecord {
  return {
    id,
    habit_id: habitId,
    frequency,
    target,
    effective_from: from,
    created_at: "t",
    updated_at: "t",
    deleted_at: null,
  };
}

type Answer = SubmitResult<unknown> | Error;

interface Sent extends SubmitInput {
  /** The cached habit the request is about, as it stood when the request left. */
  cached: HabitRecord | undefined;
  /** The whole cached list when the request left. */
  listAtSend: HabitRecord[] | undefined;
}

/** Writes whose requests are answered by `answer`, in order, and recorded. */
function scripted(
  answer: (input: SubmitInput, index: number) => Answer = () => ({ queued: true }),
) {
  const sent: Sent[] = [];
  const seen: { cache?: QueryClient } = {};
  const context = setup(async <T>(input: SubmitInput) => {
    const listAtSend = seen.cache?.getQueryData<HabitRecord[]>(habitQueryKeys.list);
    const cached = listAtSend?.find((h) => input.path.split("/")[2] === h.id);
    sent.push({ ...input, cached, listAtSend });
    const outcome = answer(input, sent.length - 1);
    if (outcome instanceof Error) throw outcome;
    return outcome as SubmitResult<T>;
  });
  seen.cache = context.queryClient;
  const cachedList = () => context.queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list);
  const listInvalidated = () =>
    context.queryClient.getQueryState(habitQueryKeys.list)?.isInvalidated ?? false;
  return { ...context, sent, cachedList, listInvalidated };
}

/** A read of the list that is still on its way and would bring back `data`. */
function slowListRead(queryClient: QueryClient, data: HabitRecord[]) {
  return queryClient
    .fetchQuery({
      queryKey: habitQueryKeys.list,
      queryFn: () => new Promise<HabitRecord[]>((done) => setTimeout(() => done(data), 5)),
    })
    .catch(() => undefined);
}

const listKeys = [habitQueryKeys.list];

/** What a request asks of the service, without what the test noted beside it. */
const requestOf = ({ method, path, body, label, invalidate }: SubmitInput) => ({
  method,
  path,
  body,
  label,
  invalidate,
});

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

  // Waiting, with its only rule after today.
  const waitingLate = habit("w", 0, {
    waiting_since: "2026-03-01T08:00:00Z",
    start_date: "2026-03-20",
    schedules: [rule("s-w", "w", "weekly", 2, "2026-03-20")],
  });

  it.each<{
    name: string;
    list: HabitRecord[];
    run: (writes: HabitWrites) => Promise<unknown>;
    paths: string[];
  }>([
    {
      name: "a new habit",
      list: [habit("z", 1)],
      run: (writes) =>
        writes.createHabit({
          name: "Walk",
          icon: null,
          startDate: "2026-03-10",
          frequency: "weekly",
          target: 3,
        }),
      paths: ["/habits/id-1", "/habits/id-1/schedules/id-2"],
    },
    {
      name: "a changed habit",
      list: [habit("a", 0), habit("z", 1)],
      run: (writes) =>
        writes.updateHabit(habit("a", 0), {
          name: "Habit a",
          icon: null,
          startDate: "2026-03-01",
          frequency: "weekly",
          target: 3,
          effectiveFrom: "2026-04-01",
        }),
      paths: ["/habits/a", "/habits/a/schedules/id-1"],
    },
    {
      name: "a habit begun before its first rule",
      list: [waitingLate, habit("z", 1)],
      run: (writes) => writes.begin(waitingLate),
      paths: ["/habits/w", "/habits/w/schedules/s-w"],
    },
  ])("lets no tick slip in between $name and its rule", async ({ list, run, paths }) => {
    const sent: string[] = [];
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const { queryClient, writes } = setup(async <T>(input: SubmitInput) => {
      sent.push(input.path);
      if (sent.length === 1) await gate; // the habit's own request is slow
      return { queued: true } as { queued: boolean; data?: T };
    });
    queryClient.setQueryData(habitQueryKeys.list, list);
    queryClient.setQueryData(habitQueryKeys.entries("2026-03-01"), []);

    const written = run(writes);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const ticked = writes.setEntry(habit("z", 1), "day", "2026-03-10", 1);
    await new Promise((resolve) => setTimeout(resolve, 0));
    release();
    await Promise.all([written, ticked]);
    expect(sent).toEqual([...paths, "/habits/z/entries/day/2026-03-10"]);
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

describe("a write waiting in the queue", () => {
  const entry: EntryRecord = {
    id: "e1",
    habit_id: "a",
    period_type: "day",
    period_start: "2026-03-09",
    value: 1,
    created_at: "t",
    updated_at: "t",
  };

  // While the write waits, the service still holds the old state: loading the
  // query again then would take the person's change off the screen.
  it.each<{
    name: string;
    key: QueryKey;
    service: unknown[];
    run: (writes: HabitWrites) => Promise<unknown>;
    shown: (data: unknown[]) => unknown;
  }>([
    {
      name: "a new habit",
      key: habitQueryKeys.list,
      service: [habit("a", 0)],
      run: (writes) =>
        writes.createHabit({
          name: "Walk",
          icon: null,
          startDate: "2026-03-10",
          frequency: "daily",
          target: 1,
        }),
      shown: (data) => (data as HabitRecord[]).map((h) => h.name),
    },
    {
      name: "a tick",
      key: habitQueryKeys.entries("2026-03-01"),
      service: [entry],
      run: (writes) => writes.setEntry(habit("a", 0), "day", "2026-03-10", 1),
      shown: (data) => (data as EntryRecord[]).map((e) => e.period_start),
    },
    {
      name: "a deleted habit",
      key: habitQueryKeys.list,
      service: [habit("a", 0), habit("b", 1)],
      run: (writes) => writes.remove(habit("b", 1)),
      shown: (data) => (data as HabitRecord[]).map((h) => h.name),
    },
  ])(
    "keeps $name shown until the queue delivers it, and loads again after a direct send",
    async ({ key, service, run, shown }) => {
      for (const queued of [true, false]) {
        const { queryClient, writes } = scripted(() => ({ queued }));
        let loads = 0;
        queryClient.setQueryData(key, service);
        new QueryObserver(queryClient, {
          queryKey: key,
          queryFn: () => {
            loads += 1;
            return service;
          },
          staleTime: Infinity,
        }).subscribe(() => undefined);
        await run(writes);
        const optimistic = shown(queryClient.getQueryData<unknown[]>(key) ?? []);
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (queued) {
          expect(loads).toBe(0);
          expect(shown(queryClient.getQueryData<unknown[]>(key) ?? [])).toEqual(optimistic);
          expect(optimistic).not.toEqual(shown(service));
        } else {
          expect(loads).toBeGreaterThan(0);
        }
      }
    },
  );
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

describe("updating a habit", () => {
  // Daily from March, weekly three times from May.
  const planned = habit("a", 0, {
    schedules: [
      rule("s-a", "a", "daily", 1, "2026-03-01"),
      rule("s-b", "a", "weekly", 3, "2026-05-01"),
    ],
  });
  const edit = (change: Partial<UpdateHabitInput>): UpdateHabitInput => ({
    name: "  Morning walk ",
    icon: "movement",
    startDate: "2026-03-02",
    frequency: "weekly",
    target: 3,
    effectiveFrom: "2026-06-01",
    ...change,
  });
  const rules = (schedules: readonly ScheduleRecord[]) =>
    schedules.map((s) => `${s.id} ${s.frequency}×${s.target} from ${s.effective_from}`);

  it.each<{
    name: string;
    habit?: HabitRecord;
    input: UpdateHabitInput;
    /** The rule written after the habit, if any. */
    written?: { id: string; body: Record<string, unknown> };
    after: string[];
  }>([
    {
      name: "writes no rule when the rule in effect on the date already says so",
      input: edit({}),
      after: ["s-a daily×1 from 2026-03-01", "s-b weekly×3 from 2026-05-01"],
    },
    {
      name: "adds a rule with a new id when the rule in effect differs",
      input: edit({ frequency: "monthly", target: 2, effectiveFrom: "2026-04-01" }),
      written: {
        id: "id-1",
        body: { frequency: "monthly", target: 2, effective_from: "2026-04-01" },
      },
      after: [
        "s-a daily×1 from 2026-03-01",
        "id-1 monthly×2 from 2026-04-01",
        "s-b weekly×3 from 2026-05-01",
      ],
    },
    {
      name: "takes over the id of the rule of the same date",
      input: edit({ target: 5, effectiveFrom: "2026-05-01" }),
      written: {
        id: "s-b",
        body: { frequency: "weekly", target: 5, effective_from: "2026-05-01" },
      },
      after: ["s-a daily×1 from 2026-03-01", "s-b weekly×5 from 2026-05-01"],
    },
    {
      name: "moves a planned rule it replaces to the new date, keeping its id",
      input: edit({ effectiveFrom: "2026-04-15", replaces: "s-b" }),
      written: {
        id: "s-b",
        body: { frequency: "weekly", target: 3, effective_from: "2026-04-15" },
      },
      after: ["s-a daily×1 from 2026-03-01", "s-b weekly×3 from 2026-04-15"],
    },
    {
      name: "writes nothing for a replaced rule left as it was",
      input: edit({ effectiveFrom: "2026-05-01", replaces: "s-b" }),
      after: ["s-a daily×1 from 2026-03-01", "s-b weekly×3 from 2026-05-01"],
    },
    {
      name: "a replaced rule moved onto another rule's date takes that date's place",
      input: edit({ target: 2, effectiveFrom: "2026-03-01", replaces: "s-b" }),
      written: {
        id: "s-b",
        body: { frequency: "weekly", target: 2, effective_from: "2026-03-01" },
      },
      after: ["s-b weekly×2 from 2026-03-01"],
    },
    {
      // Before its first rule takes effect, that rule governs the habit.
      name: "a daily rule before the first one counts once a day, whatever target was typed",
      habit: habit("a", 0, { schedules: [rule("s-a", "a", "weekly", 3, "2026-04-01")] }),
      input: edit({ frequency: "daily", target: 6, effectiveFrom: "2026-03-01" }),
      written: {
        id: "id-1",
        body: { frequency: "daily", target: 1, effective_from: "2026-03-01" },
      },
      after: ["id-1 daily×1 from 2026-03-01", "s-a weekly×3 from 2026-04-01"],
    },
  ])("$name", async ({ habit: before = planned, input, written, after }) => {
    const { queryClient, writes, sent, cachedList, notices } = scripted();
    queryClient.setQueryData(habitQueryKeys.list, [before, habit("z", 1)]);

    const result = await writes.updateHabit(before, input);

    expect(result).toEqual({ queued: true, scheduleChanged: written !== undefined });
    const habitChange = {
      method: "PUT",
      path: "/habits/a",
      body: { name: "Morning walk", icon: "movement", start_date: "2026-03-02" },
      label: "label.changes:Habit a",
      invalidate: listKeys,
    };
    const ruleChange = written && {
      method: "PUT",
      path: `/habits/a/schedules/${written.id}`,
      body: written.body,
      label: "label.changes:Habit a",
      invalidate: listKeys,
    };
    expect(sent.map(requestOf)).toEqual(ruleChange ? [habitChange, ruleChange] : [habitChange]);
    // The change is in the list before the first request leaves, and stays while queued.
    for (const cached of [sent[0]?.cached, cachedList()?.[0]]) {
      expect(cached).toMatchObject({
        name: "Morning walk",
        icon: "movement",
        start_date: "2026-03-02",
      });
      expect(rules(cached?.schedules ?? [])).toEqual(after);
    }
    expect(cachedList()?.[1]).toEqual(habit("z", 1));
    expect(notices).toEqual([]);
  });

  it.each([
    { name: "the habit's request", failing: 0, requests: 1 },
    { name: "the rule's request", failing: 1, requests: 2 },
  ])(
    "puts the list back, loads it again and passes the error on when $name fails",
    async ({ failing, requests }) => {
      const refusal = new Error("Please use at most 120 characters.");
      const { queryClient, writes, sent, cachedList, listInvalidated, notices } = scripted(
        (_input, index) => (index === failing ? refusal : { queued: false }),
      );
      const before = [planned, habit("z", 1)];
      queryClient.setQueryData(habitQueryKeys.list, before);

      await expect(
        writes.updateHabit(planned, edit({ frequency: "monthly", effectiveFrom: "2026-04-01" })),
      ).rejects.toBe(refusal);

      expect(sent).toHaveLength(requests);
      expect(cachedList()).toEqual(before);
      expect(listInvalidated()).toBe(true);
      expect(notices).toEqual([]);
    },
  );
});

describe("the service's answer to a write sent at once", () => {
  const waiting = habit("w", 0, {
    waiting_since: "2026-03-01T08:00:00Z",
    start_date: "2026-03-20",
    schedules: [rule("s-w", "w", "weekly", 2, "2026-03-20")],
  });
  /** The habit as the service holds it after its own request, before the rule's. */
  const served = (record: HabitRecord, change: Partial<HabitRecord>): HabitRecord => ({
    ...record,
    ...change,
    updated_at: "2026-03-10T09:00:01.000Z",
  });

  it.each<{
    name: string;
    list: HabitRecord[];
    run: (writes: HabitWrites) => Promise<unknown>;
    id: string;
    /** The service's answer to the habit's request, whose rules are still the old ones. */
    habitAnswer: HabitRecord;
    /** The rules the page expects once the rule's request is through. */
    rules: ScheduleRecord[];
  }>([
    {
      name: "a new habit",
      list: [habit("a", 0)],
      run: (writes) =>
        writes.createHabit({
          name: "Walk",
          icon: null,
          startDate: "2026-03-10",
          frequency: "weekly",
          target: 3,
        }),
      id: "id-1",
      habitAnswer: served(habit("id-1", 1, { name: "Walk", start_date: "2026-03-10" }), {
        schedules: [],
      }),
      rules: [
        {
          ...rule("id-2", "id-1", "weekly", 3, "2026-03-10"),
          created_at: "2026-03-10T09:00:00.000Z",
          updated_at: "2026-03-10T09:00:00.000Z",
        },
      ],
    },
    {
      name: "a changed rule",
      list: [habit("a", 0)],
      run: (writes) =>
        writes.updateHabit(habit("a", 0), {
          name: "Habit a",
          icon: null,
          startDate: "2026-03-01",
          frequency: "weekly",
          target: 3,
          effectiveFrom: "2026-04-01",
        }),
      id: "a",
      habitAnswer: served(habit("a", 0), {}),
      rules: [
        rule("s-a", "a", "daily", 1, "2026-03-01"),
        {
          ...rule("id-1", "a", "weekly", 3, "2026-04-01"),
          created_at: "2026-03-10T09:00:00.000Z",
          updated_at: "2026-03-10T09:00:00.000Z",
        },
      ],
    },
    {
      name: "a habit begun before its first rule",
      list: [waiting],
      run: (writes) => writes.begin(waiting),
      id: "w",
      habitAnswer: served(waiting, { waiting_since: null, start_date: "2026-03-10" }),
      rules: [rule("s-w", "w", "weekly", 2, "2026-03-10")],
    },
  ])(
    "replaces the optimistic record for $name, keeping the new rules while the rule's request waits",
    async ({ list, run, id, habitAnswer, rules: expected }) => {
      const fromService = { ...habitAnswer, schedules: expected, updated_at: "srv" };
      for (const ruleQueued of [false, true]) {
        const { queryClient, writes, cachedList } = scripted((_input, index) =>
          index === 0
            ? { queued: false, data: { data: habitAnswer } }
            : ruleQueued
              ? { queued: true }
              : { queued: false, data: { data: fromService } },
        );
        queryClient.setQueryData(habitQueryKeys.list, list);
        await run(writes);
        const cached = cachedList()?.find((h) => h.id === id);
        expect(cached).toEqual(ruleQueued ? { ...habitAnswer, schedules: expected } : fromService);
      }
    },
  );
});

describe("beginning and settling", () => {
  const now = "2026-03-10T09:00:00.000Z";
  const waiting = habit("w", 0, {
    waiting_since: "2026-03-01T08:00:00Z",
    start_date: "2026-03-20",
    schedules: [rule("s-w", "w", "weekly", 2, "2026-03-20")],
  });
  const waitingSinceMarch = habit("w", 0, { waiting_since: "2026-03-01T08:00:00Z" });
  const settled = habit("a", 0, { settled_at: "2026-03-05T00:00:00Z" });

  it.each<{
    name: string;
    habit: HabitRecord;
    run: (writes: HabitWrites, habit: HabitRecord) => Promise<boolean>;
    requests: { path: string; body: Record<string, unknown> }[];
    changed: Partial<HabitRecord>;
    /** What the person is told when the first request is refused. */
    refusedNotices: HabitNotice[];
  }>([
    {
      name: "begin starts today and moves a later first rule to today",
      habit: waiting,
      run: (writes, h) => writes.begin(h),
      requests: [
        {
          path: "/habits/w",
          body: { name: "Habit w", icon: null, start_date: "2026-03-10", waiting: false },
        },
        {
          path: "/habits/w/schedules/s-w",
          body: { frequency: "weekly", target: 2, effective_from: "2026-03-10" },
        },
      ],
      changed: {
        waiting_since: null,
        start_date: "2026-03-10",
        schedules: [rule("s-w", "w", "weekly", 2, "2026-03-10")],
      },
      refusedNotices: [{ tone: "error", title: "notice.beginFailed:Habit w", text: "Refused." }],
    },
    {
      name: "begin leaves a rule that already holds today alone",
      habit: waitingSinceMarch,
      run: (writes, h) => writes.begin(h),
      requests: [
        {
          path: "/habits/w",
          body: { name: "Habit w", icon: null, start_date: "2026-03-10", waiting: false },
        },
      ],
      changed: { waiting_since: null, start_date: "2026-03-10" },
      refusedNotices: [{ tone: "error", title: "notice.beginFailed:Habit w", text: "Refused." }],
    },
    {
      name: "settle marks the habit settled now and stays quiet when refused",
      habit: habit("a", 0),
      run: (writes, h) => writes.settle(h),
      requests: [
        {
          path: "/habits/a",
          body: { name: "Habit a", icon: null, start_date: "2026-03-01", settled: true },
        },
      ],
      changed: { settled_at: now },
      refusedNotices: [],
    },
    {
      name: "setSettled with yes settles the habit",
      habit: habit("a", 0),
      run: (writes, h) => writes.setSettled(h, true),
      requests: [
        {
          path: "/habits/a",
          body: { name: "Habit a", icon: null, start_date: "2026-03-01", settled: true },
        },
      ],
      changed: { settled_at: now },
      refusedNotices: [{ tone: "error", title: "notice.saveFailed:Habit a", text: "Refused." }],
    },
    {
      name: "setSettled with no takes the habit back into progress",
      habit: settled,
      run: (writes, h) => writes.setSettled(h, false),
      requests: [
        {
          path: "/habits/a",
          body: { name: "Habit a", icon: null, start_date: "2026-03-01", settled: false },
        },
      ],
      changed: { settled_at: null },
      refusedNotices: [{ tone: "error", title: "notice.saveFailed:Habit a", text: "Refused." }],
    },
  ])("$name", async ({ habit: before, run, requests, changed, refusedNotices }) => {
    const other = habit("z", 1);
    const expected = { ...before, ...changed };

    const accepted = scripted();
    accepted.queryClient.setQueryData(habitQueryKeys.list, [before, other]);
    // A read already on its way must not bring the old habit back over the change.
    const read = slowListRead(accepted.queryClient, [before, other]);
    expect(await run(accepted.writes, before)).toBe(true);
    await read;
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(accepted.sent.map(requestOf)).toEqual(
      requests.map((request) => ({
        method: "PUT",
        ...request,
        label: `label.changes:${before.name}`,
        invalidate: listKeys,
      })),
    );
    expect(accepted.sent[0]?.cached).toEqual(expected);
    expect(accepted.cachedList()).toEqual([expected, other]);
    expect(accepted.notices).toEqual([]);

    const refused = scripted(() => new Error("Refused."));
    refused.queryClient.setQueryData(habitQueryKeys.list, [before, other]);
    expect(await run(refused.writes, before)).toBe(false);
    expect(refused.sent).toHaveLength(1);
    expect(refused.cachedList()).toEqual([before, other]);
    expect(refused.listInvalidated()).toBe(true);
    expect(refused.notices).toEqual(refusedNotices);
  });
});

describe("archiving, restoring, deleting and reordering", () => {
  const openPeriod = {
    id: "p-a",
    habit_id: "a",
    archived_from: "2026-03-04",
    restored_from: null,
    created_at: "t",
    updated_at: "t",
    deleted_at: null,
  };
  const archivedA = habit("a", 0, { archive_periods: [openPeriod] });
  const entryOf = (id: string, habitId: string): EntryRecord => ({
    id,
    habit_id: habitId,
    period_type: "day",
    period_start: "2026-03-09",
    value: 1,
    created_at: "t",
    updated_at: "t",
  });
  const entries = [entryOf("e-a", "a"), entryOf("e-z", "z")];
  const entriesKey = habitQueryKeys.entries("2026-03-01");
  const byId = (list: EntryRecord[] | undefined) =>
    [...(list ?? [])].sort((x, y) => (x.id < y.id ? -1 : x.id > y.id ? 1 : 0));
  const shown = (list: HabitRecord[] | undefined) =>
    (list ?? []).map((h) => ({
      id: h.id,
      sort_order: h.sort_order,
      periods: h.archive_periods.map((p) => [p.archived_from, p.restored_from]),
    }));

  it.each<{
    name: string;
    list: HabitRecord[];
    run: (writes: HabitWrites) => Promise<boolean>;
    request: Omit<SubmitInput, "mutationId">;
    /** The list as shown while the request is on its way. */
    optimistic: ReturnType<typeof shown>;
    entriesShown: EntryRecord[];
    refused: HabitNotice;
  }>([
    {
      name: "archive adds an open period from today",
      list: [habit("a", 0), habit("z", 1)],
      run: (writes) => writes.archive(habit("a", 0)),
      request: {
        method: "POST",
        path: "/habits/a/archive",
        body: { archived_from: "2026-03-10" },
        label: "label.archiving:Habit a",
        invalidate: listKeys,
      },
      optimistic: [
        { id: "a", sort_order: 0, periods: [["2026-03-10", null]] },
        { id: "z", sort_order: 1, periods: [] },
      ],
      entriesShown: entries,
      refused: { tone: "error", title: "notice.archiveFailed:Habit a", text: "Refused." },
    },
    {
      name: "restore ends the open period today",
      list: [archivedA, habit("z", 1)],
      run: (writes) => writes.restore(archivedA),
      request: {
        method: "POST",
        path: "/habits/a/restore",
        body: { restored_from: "2026-03-10" },
        label: "label.restoring:Habit a",
        invalidate: listKeys,
      },
      optimistic: [
        { id: "a", sort_order: 0, periods: [["2026-03-04", "2026-03-10"]] },
        { id: "z", sort_order: 1, periods: [] },
      ],
      entriesShown: entries,
      refused: { tone: "error", title: "notice.restoreFailed:Habit a", text: "Refused." },
    },
    {
      name: "remove drops the habit and its ticks",
      list: [habit("a", 0), habit("z", 1)],
      run: (writes) => writes.remove(habit("a", 0)),
      request: {
        method: "DELETE",
        path: "/habits/a",
        body: null,
        label: "label.deleting:Habit a",
        invalidate: [habitQueryKeys.all],
      },
      optimistic: [{ id: "z", sort_order: 1, periods: [] }],
      entriesShown: [entryOf("e-z", "z")],
      refused: { tone: "error", title: "notice.deleteFailed:Habit a", text: "Refused." },
    },
    {
      name: "reorder numbers the habits in the order given",
      list: [habit("a", 0), habit("z", 1)],
      run: (writes) => writes.reorder(["z", "a"]),
      request: {
        method: "PUT",
        path: "/habits/order",
        body: [
          { id: "z", sort_order: 0 },
          { id: "a", sort_order: 1 },
        ],
        label: "label.order",
        invalidate: listKeys,
      },
      optimistic: [
        { id: "z", sort_order: 0, periods: [] },
        { id: "a", sort_order: 1, periods: [] },
      ],
      entriesShown: entries,
      refused: { tone: "error", title: "notice.orderFailed", text: "Refused." },
    },
  ])("$name, and puts things back with a notice when refused", async (c) => {
    const accepted = scripted();
    accepted.queryClient.setQueryData(habitQueryKeys.list, c.list);
    accepted.queryClient.setQueryData(entriesKey, entries);
    expect(await c.run(accepted.writes)).toBe(true);
    expect(accepted.sent.map(requestOf)).toEqual([c.request]);
    expect(shown(accepted.sent[0]?.listAtSend)).toEqual(c.optimistic);
    expect(accepted.queryClient.getQueryData(entriesKey)).toEqual(c.entriesShown);
    expect(accepted.notices).toEqual([]);

    const refused = scripted(() => new Error("Refused."));
    refused.queryClient.setQueryData(habitQueryKeys.list, c.list);
    refused.queryClient.setQueryData(entriesKey, entries);
    expect(await c.run(refused.writes)).toBe(false);
    expect(refused.cachedList()).toEqual(c.list);
    expect(byId(refused.queryClient.getQueryData(entriesKey))).toEqual(entries);
    expect(refused.notices).toEqual([c.refused]);
  });

  it("puts back only the refused habit and its ticks, not the changes made meanwhile", async () => {
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const { queryClient, writes } = setup(async (input) => {
      if (input.method !== "DELETE") return { queued: true };
      await gate;
      throw new Error("Refused.");
    });
    const cachedList = () => queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list);
    queryClient.setQueryData(habitQueryKeys.list, [habit("a", 0), habit("z", 1)]);
    queryClient.setQueryData(entriesKey, entries);

    const removed = writes.remove(habit("a", 0));
    await new Promise((resolve) => setTimeout(resolve, 0));
    // While the deletion is on its way, habit z is archived and ticked.
    const archived = writes.archive(habit("z", 1));
    const ticked = writes.setEntry(habit("z", 1), "day", "2026-03-10", 1);
    await new Promise((resolve) => setTimeout(resolve, 0));
    release();
    expect(await removed).toBe(false);
    await Promise.all([archived, ticked]);

    expect(shown(cachedList())).toEqual([
      { id: "a", sort_order: 0, periods: [] },
      { id: "z", sort_order: 1, periods: [["2026-03-10", null]] },
    ]);
    expect(
      byId(queryClient.getQueryData<EntryRecord[]>(entriesKey)).map((e) => [
        e.habit_id,
        e.period_start,
      ]),
    ).toEqual([
      ["a", "2026-03-09"],
      ["z", "2026-03-09"],
      ["z", "2026-03-10"],
    ]);
  });
});
