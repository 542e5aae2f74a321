import type { QueryClient } from "@tanstack/react-query";
import type { SubmitInput, SubmitMutation, SubmitResult } from "../../../core/outbox/submit";
import {
  restoreArchivePeriods,
  validateTick,
  type Frequency,
  type PeriodType,
  type TickCode,
} from "./periods";
import { projectHabit, sortHabits } from "./projection";
import type { EntryRecord, HabitRecord, ScheduleRecord } from "./records";
import { habitQueryKeys } from "./reads";

/** Texts the writes need; `values` fill the {name} placeholders. */
export type HabitTexts = (
  key:
    | "label.tick"
    | "label.newHabit"
    | "label.changes"
    | "label.archiving"
    | "label.restoring"
    | "label.deleting"
    | "label.order"
    | "notice.tickFailed"
    | "notice.archiveFailed"
    | "notice.restoreFailed"
    | "notice.deleteFailed"
    | "notice.orderFailed"
    | "notice.beginFailed"
    | "notice.saveFailed"
    | `tick.${TickCode}`,
  values?: { name: string },
) => string;

export interface HabitNotice {
  tone: "attention" | "error";
  title: string;
  text?: string;
}

export interface HabitWriteDependencies {
  queryClient: QueryClient;
  submit: SubmitMutation;
  texts: HabitTexts;
  notify: (notice: HabitNotice) => void;
  today: () => string;
  now: () => string;
  newId: () => string;
  /** The order device shared by every writer of the page; a new one by default. */
  chain?: Chain;
}

export type Chain = <T>(task: () => Promise<T>) => Promise<T>;

export interface CreateHabitInput {
  name: string;
  icon: string | null;
  startDate: string;
  frequency: Frequency;
  target: number;
  waiting?: boolean;
  settled?: boolean;
}

/** Runs one task after another, whatever became of the one before. */
export function createChain(): Chain {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(task: () => Promise<T>) => {
    const run = tail.then(task, task);
    tail = run.catch(() => undefined);
    return run;
  };
}

function answerData(value: unknown): unknown {
  if (value !== null && typeof value === "object" && "data" in value) {
    return (value as { data: unknown }).data;
  }
  return value;
}

function isHabitRecord(value: unknown): value is HabitRecord {
  return (
    value !== null &&
    typeof value === "object" &&
    typeof (value as HabitRecord).id === "string" &&
    Array.isArray((value as HabitRecord).schedules)
  );
}

function errorText(error: unknown): string | undefined {
  return error instanceof Error && error.message ? error.message : undefined;
}

/** 1 + the largest whole sort_order, 0 for an empty list. */
export function nextSortOrder(habits: readonly HabitRecord[]): number {
  const orders = habits.map((h) => h.sort_order).filter((order) => Number.isInteger(order));
  return orders.length === 0 ? 0 : Math.max(...orders) + 1;
}

export function createHabitWrites(deps: HabitWriteDependencies) {
  const { queryClient, texts, notify } = deps;
  const chain = deps.chain ?? createChain();

  const list = () => queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list) ?? [];
  const setList = (next: HabitRecord[]) =>
    queryClient.setQueryData<HabitRecord[]>(habitQueryKeys.list, sortHabits(next));
  const patchHabit = (id: string, change: (habit: HabitRecord) => HabitRecord) =>
    setList(list().map((habit) => (habit.id === id ? change(habit) : habit)));
  const refetchAll = () => queryClient.invalidateQueries({ queryKey: habitQueryKeys.all });
  const refetchList = () => queryClient.invalidateQueries({ queryKey: habitQueryKeys.list });

  /**
   * Replaces the optimistic record with the service's answer, when it answered
   * at once. While a rule's request still waits in the queue, the answer holds
   * the old rules: the optimistic ones stay until the queue delivers.
   */
  const takeAnswer = (answer: unknown, keepSchedules?: ScheduleRecord[]) => {
    const habit = answerData(answer);
    if (!isHabitRecord(habit)) return;
    patchHabit(habit.id, () => (keepSchedules ? { ...habit, schedules: keepSchedules } : habit));
  };

  // A queued request names the queries the outbox loads again once it is
  // delivered or refused; loading them before would put the service's old
  // state back over the optimistic change. Only a direct send reloads here.
  const send = (input: SubmitInput) => chain(() => deps.submit(input));
  /**
   * Requests that belong together (a habit and its rule) take one place in the
   * chain, so no other write slips in between them; a refusal stops the rest.
   */
  const sendInOrder = (first: SubmitInput, then?: SubmitInput) =>
    chain(async (): Promise<{ first: SubmitResult<unknown>; last: SubmitResult<unknown> }> => {
      const firstResult = await deps.submit(first);
      return { first: firstResult, last: then ? await deps.submit(then) : firstResult };
    });

  const habitBody = (habit: HabitRecord, extra: Record<string, unknown> = {}) => ({
    name: habit.name,
    icon: habit.icon,
    start_date: habit.start_date,
    ...extra,
  });

  const scheduleRequest = (
    habit: HabitRecord,
    schedule: ScheduleRecord,
    label: string,
  ): SubmitInput => ({
    method: "PUT",
    path: `/habits/${habit.id}/schedules/${schedule.id}`,
    body: {
      frequency: schedule.frequency,
      target: schedule.target,
      effective_from: schedule.effective_from,
    },
    label,
    invalidate: [habitQueryKeys.list],
  });

  async function setEntry(
    habit: HabitRecord,
    type: PeriodType,
    start: string,
    value: number,
  ): Promise<boolean> {
    const entriesQueries = queryClient.getQueriesData<EntryRecord[]>({
      queryKey: habitQueryKeys.entriesAll,
    });
    const own = entriesQueries.flatMap(([, data]) =>
      (data ?? []).filter((entry) => entry.habit_id === habit.id),
    );
    const check = validateTick(projectHabit(habit, own), type, start, value, deps.today());
    if (!check.ok) {
      notify({ tone: "attention", title: texts(`tick.${check.code}`) });
      return false;
    }
    await queryClient.cancelQueries({ queryKey: habitQueryKeys.entriesAll });
    const now = deps.now();
    const newEntryId = deps.newId();
    const match = (entry: EntryRecord) =>
      entry.habit_id === habit.id && entry.period_type === type && entry.period_start === start;
    queryClient.setQueriesData<EntryRecord[]>({ queryKey: habitQueryKeys.entriesAll }, (data) => {
      if (!data) return data;
      const found = data.find(match);
      if (found) return data.map((e) => (match(e) ? { ...e, value, updated_at: now } : e));
      const entry: EntryRecord = {
        id: newEntryId,
        habit_id: habit.id,
        period_type: type,
        period_start: start,
        value,
        created_at: now,
        updated_at: now,
      };
      return [...data, entry];
    });
    const existing = own.find(match);
    try {
      const result = await send({
        method: "PUT",
        path: `/habits/${habit.id}/entries/${type}/${start}`,
        body: { id: existing?.id ?? newEntryId, value },
        label: texts("label.tick", { name: habit.name }),
        invalidate: [habitQueryKeys.entriesAll],
      });
      if (!result.queued) {
        void queryClient.invalidateQueries({ queryKey: habitQueryKeys.entriesAll });
      }
      return true;
    } catch (error) {
      void queryClient.invalidateQueries({ queryKey: habitQueryKeys.entriesAll });
      notify({
        tone: "error",
        title: texts("notice.tickFailed", { name: habit.name }),
        ...(errorText(error) ? { text: errorText(error) } : {}),
      });
      return false;
    }
  }

  async function createHabit(input: CreateHabitInput): Promise<HabitRecord> {
    await queryClient.cancelQueries({ queryKey: habitQueryKeys.list });
    const now = deps.now();
    const id = deps.newId();
    const target = input.frequency === "daily" ? 1 : input.target;
    const schedule: ScheduleRecord = {
      id: deps.newId(),
      habit_id: id,
      frequency: input.frequency,
      target,
      effective_from: input.startDate,
      created_at: now,
      updated_at: now,
      deleted_at: null,
    };
    const habit: HabitRecord = {
      id,
      name: input.name.trim(),
      icon: input.icon,
      start_date: input.startDate,
      waiting_since: input.waiting ? now : null,
      settled_at: input.settled ? now : null,
      sort_order: nextSortOrder(list()),
      schedules: [schedule],
      archive_periods: [],
      created_at: now,
      updated_at: now,
      deleted_at: null,
    };
    setList([...list(), habit]);
    const label = texts("label.newHabit", { name: habit.name });
    try {
      const { first: created, last: withSchedule } = await sendInOrder(
        {
          method: "PUT",
          path: `/habits/${id}`,
          body: habitBody(habit, {
            ...(input.waiting ? { waiting: true } : {}),
            ...(input.settled ? { settled: true } : {}),
          }),
          label,
          invalidate: [habitQueryKeys.list],
        },
        scheduleRequest(habit, schedule, label),
      );
      takeAnswer(
        withSchedule.data ?? created.data,
        withSchedule.queued ? habit.schedules : undefined,
      );
      if (!withSchedule.queued) void refetchList();
      return habit;
    } catch (error) {
      setList(list().filter((h) => h.id !== id));
      void refetchAll();
      throw error;
    }
  }

  /** Restores the list as it was and loads it again when a write fails. */
  async function withRollback<T>(
    run: (before: HabitRecord[]) => Promise<T>,
    onFailure: (error: unknown) => T,
  ): Promise<T> {
    await queryClient.cancelQueries({ queryKey: habitQueryKeys.list });
    const before = list();
    try {
      return await run(before);
    } catch (error) {
      queryClient.setQueryData(habitQueryKeys.list, before);
      void refetchList();
      return onFailure(error);
    }
  }

  function failureNotice(key: Parameters<HabitTexts>[0], name: string, error: unknown) {
    notify({
      tone: "error",
      title: texts(key, { name }),
      ...(errorText(error) ? { text: errorText(error) } : {}),
    });
  }

  const archive = (habit: HabitRecord) =>
    withRollback(
      async () => {
        const today = deps.today();
        const now = deps.now();
        patchHabit(habit.id, (h) => ({
          ...h,
          archive_periods: [
            ...h.archive_periods,
            {
              id: `local-${deps.newId()}`,
              habit_id: h.id,
              archived_from: today,
              restored_from: null,
              created_at: now,
              updated_at: now,
              deleted_at: null,
            },
          ],
        }));
        const result = await send({
          method: "POST",
          path: `/habits/${habit.id}/archive`,
          body: { archived_from: today },
          label: texts("label.archiving", { name: habit.name }),
          invalidate: [habitQueryKeys.list],
        });
        takeAnswer(result.data);
        return true;
      },
      (error) => {
        failureNotice("notice.archiveFailed", habit.name, error);
        return false;
      },
    );

  /** Today, or the open archive period's start when that is later. */
  function restoreDate(habit: HabitRecord): string {
    const today = deps.today();
    const open = habit.archive_periods.find(
      (p) => p.deleted_at == null && p.restored_from === null,
    );
    return open && open.archived_from > today ? open.archived_from : today;
  }

  const restore = (habit: HabitRecord) =>
    withRollback(
      async () => {
        const restoredFrom = restoreDate(habit);
        patchHabit(habit.id, (h) => ({
          ...h,
          archive_periods: restoreArchivePeriods(
            h.archive_periods.filter((p) => p.deleted_at == null),
            restoredFrom,
          ).kept,
        }));
        const result = await send({
          method: "POST",
          path: `/habits/${habit.id}/restore`,
          body: { restored_from: restoredFrom },
          label: texts("label.restoring", { name: habit.name }),
          invalidate: [habitQueryKeys.list],
        });
        takeAnswer(result.data);
        return true;
      },
      (error) => {
        failureNotice("notice.restoreFailed", habit.name, error);
        return false;
      },
    );

  async function remove(habit: HabitRecord): Promise<boolean> {
    await queryClient.cancelQueries({ queryKey: habitQueryKeys.all });
    const before = list();
    const entriesBefore = queryClient.getQueriesData<EntryRecord[]>({
      queryKey: habitQueryKeys.entriesAll,
    });
    setList(before.filter((h) => h.id !== habit.id));
    queryClient.setQueriesData<EntryRecord[]>({ queryKey: habitQueryKeys.entriesAll }, (data) =>
      data?.filter((entry) => entry.habit_id !== habit.id),
    );
    try {
      const result = await send({
        method: "DELETE",
        path: `/habits/${habit.id}`,
        body: null,
        label: texts("label.deleting", { name: habit.name }),
        invalidate: [habitQueryKeys.all],
      });
      if (!result.queued) void refetchAll();
      return true;
    } catch (error) {
      // Only the habit and its ticks come back: changes made meanwhile stay.
      const record = before.find((h) => h.id === habit.id);
      if (record && !list().some((h) => h.id === habit.id)) setList([...list(), record]);
      for (const [key, data] of entriesBefore) {
        const own = (data ?? []).filter((entry) => entry.habit_id === habit.id);
        if (own.length === 0) continue;
        queryClient.setQueryData<EntryRecord[]>(
          key,
          (now) => now && [...now.filter((entry) => entry.habit_id !== habit.id), ...own],
        );
      }
      void refetchAll();
      failureNotice("notice.deleteFailed", habit.name, error);
      return false;
    }
  }

  const reorder = (ids: readonly string[]) =>
    withRollback(
      async () => {
        const position = new Map(ids.map((id, index) => [id, index]));
        setList(
          list().map((h) => {
            const order = position.get(h.id);
            return order === undefined ? h : { ...h, sort_order: order };
          }),
        );
        await send({
          method: "PUT",
          path: "/habits/order",
          body: ids.map((id, index) => ({ id, sort_order: index })),
          label: texts("label.order"),
          invalidate: [habitQueryKeys.list],
        });
        return true;
      },
      (error) => {
        notify({
          tone: "error",
          title: texts("notice.orderFailed"),
          ...(errorText(error) ? { text: errorText(error) } : {}),
        });
        return false;
      },
    );

  const begin = (habit: HabitRecord) =>
    withRollback(
      async () => {
        const today = deps.today();
        const label = texts("label.changes", { name: habit.name });
        const earliest = [...habit.schedules]
          .filter((s) => s.deleted_at == null)
          .sort((a, b) => (a.effective_from < b.effective_from ? -1 : 1))[0];
        const moved =
          earliest && earliest.effective_from > today
            ? { ...earliest, effective_from: today }
            : undefined;
        const begun: HabitRecord = {
          ...habit,
          waiting_since: null,
          start_date: today,
          schedules: habit.schedules.map((s) => (moved && s.id === moved.id ? moved : s)),
        };
        patchHabit(habit.id, () => begun);
        const { first, last } = await sendInOrder(
          {
            method: "PUT",
            path: `/habits/${habit.id}`,
            body: habitBody(begun, { waiting: false }),
            label,
            invalidate: [habitQueryKeys.list],
          },
          moved ? scheduleRequest(begun, moved, label) : undefined,
        );
        takeAnswer(last.data ?? first.data, last.queued ? begun.schedules : undefined);
        return true;
      },
      (error) => {
        failureNotice("notice.beginFailed", habit.name, error);
        return false;
      },
    );

  const setSettled = (habit: HabitRecord, settled: boolean, quiet = false) =>
    withRollback(
      async () => {
        patchHabit(habit.id, (h) => ({ ...h, settled_at: settled ? deps.now() : null }));
        const result = await send({
          method: "PUT",
          path: `/habits/${habit.id}`,
          body: habitBody(habit, { settled }),
          label: texts("label.changes", { name: habit.name }),
          invalidate: [habitQueryKeys.list],
        });
        takeAnswer(result.data);
        return true;
      },
      (error) => {
        if (!quiet) failureNotice("notice.saveFailed", habit.name, error);
        return false;
      },
    );

  const settle = (habit: HabitRecord) => setSettled(habit, true, true);

  async function updateHabit(
    habit: HabitRecord,
    input: UpdateHabitInput,
  ): Promise<{ queued: boolean; scheduleChanged: boolean }> {
    const plan = planScheduleChange(habit, input, deps.newId, deps.now());
    return withRollback(
      async () => {
        const updated: HabitRecord = {
          ...habit,
          name: input.name.trim(),
          icon: input.icon,
          start_date: input.startDate,
          schedules: plan.schedules,
        };
        patchHabit(habit.id, () => updated);
        const label = texts("label.changes", { name: habit.name });
        const { first, last } = await sendInOrder(
          {
            method: "PUT",
            path: `/habits/${habit.id}`,
            body: habitBody(updated),
            label,
            invalidate: [habitQueryKeys.list],
          },
          plan.schedule ? scheduleRequest(updated, plan.schedule, label) : undefined,
        );
        // While the rule's request waits in the queue, the answer still holds the old rules.
        const ruleWaits = plan.schedule !== null && last.queued;
        takeAnswer(last.data ?? first.data, ruleWaits ? plan.schedules : undefined);
        return { queued: first.queued || last.queued, scheduleChanged: plan.schedule !== null };
      },
      (error) => {
        throw error;
      },
    );
  }

  return {
    setEntry,
    createHabit,
    updateHabit,
    archive,
    restore,
    restoreDate,
    remove,
    reorder,
    begin,
    settle,
    setSettled,
  };
}

export type HabitWrites = ReturnType<typeof createHabitWrites>;

export interface UpdateHabitInput {
  name: string;
  icon: string | null;
  startDate: string;
  frequency: Frequency;
  target: number;
  effectiveFrom: string;
  /** A schedule planned for a later date that this edit replaces. */
  replaces?: string;
}

/**
 * Which schedule an edit writes, if any, and the habit's schedule list after
 * it. The new rule takes the id of the one it replaces, or of the rule of the
 * same date, so a date never holds two rules.
 */
export function planScheduleChange(
  habit: HabitRecord,
  input: UpdateHabitInput,
  newId: () => string,
  now: string,
): { schedule: ScheduleRecord | null; schedules: ScheduleRecord[] } {
  const live = habit.schedules
    .filter((s) => s.deleted_at == null)
    .sort((a, b) =>
      a.effective_from < b.effective_from ? -1 : a.effective_from > b.effective_from ? 1 : 0,
    );
  const replaced = input.replaces ? live.find((s) => s.id === input.replaces) : undefined;
  const others = live.filter((s) => s !== replaced);
  const target = input.frequency === "daily" ? 1 : input.target;
  const inEffect =
    [...others].reverse().find((s) => s.effective_from <= input.effectiveFrom) ?? others[0];
  const changed = replaced
    ? replaced.effective_from !== input.effectiveFrom ||
      replaced.frequency !== input.frequency ||
      replaced.target !== target
    : !inEffect || inEffect.frequency !== input.frequency || inEffect.target !== target;
  if (!changed) return { schedule: null, schedules: habit.schedules };
  const sameDate = others.find((s) => s.effective_from === input.effectiveFrom);
  const base = replaced ?? sameDate;
  const schedule: ScheduleRecord = {
    id: base?.id ?? newId(),
    habit_id: habit.id,
    frequency: input.frequency,
    target,
    effective_from: input.effectiveFrom,
    created_at: base?.created_at ?? now,
    updated_at: now,
    deleted_at: null,
  };
  const schedules = [
    ...habit.schedules.filter(
      (s) => s.id !== schedule.id && s.effective_from !== schedule.effective_from,
    ),
    schedule,
  ].sort((a, b) =>
    a.effective_from < b.effective_from ? -1 : a.effective_from > b.effective_from ? 1 : 0,
  );
  return { schedule, schedules };
}
