// The habit writes over the query cache, through the shared write helper:
// each change shows at once, leaves in the page's order of writes and is
// taken back when the service refuses it.
import type { QueryClient } from "@tanstack/react-query";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createWriter, localChange, type Chain, type WriteRequest } from "../../core/sync/write";
import {
  restoreArchivePeriods,
  validateTick,
  type PeriodType,
  type TickCode,
} from "./model/periods";
import { projectHabit, sortHabits } from "./model/projection";
import { habitQueryKeys } from "./model/reads";
import type { EntryRecord, HabitRecord, ScheduleRecord } from "./model/records";
import {
  nextSortOrder,
  planScheduleChange,
  type CreateHabitInput,
  type UpdateHabitInput,
} from "./model/writes";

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
  /** The order of writes; the page's own by default. */
  chain?: Chain;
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

type Answers = readonly SubmitResult<unknown>[];

/** The answer of the last request that has one, and whether the last one waits in the queue. */
function lastAnswer(results: Answers): { data: unknown; lastQueued: boolean } {
  const last = results[results.length - 1];
  const first = results[0];
  return { data: last?.data ?? first?.data, lastQueued: last?.queued ?? false };
}

export function createHabitWrites(deps: HabitWriteDependencies) {
  const { queryClient, texts } = deps;
  const write = createWriter({
    queryClient,
    submit: deps.submit,
    notify: deps.notify,
    describe: errorText,
    ...(deps.chain ? { chain: deps.chain } : {}),
  });

  const list = () => queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list) ?? [];
  const setList = (next: HabitRecord[]) =>
    queryClient.setQueryData<HabitRecord[]>(habitQueryKeys.list, sortHabits(next));
  const patchHabit = (id: string, change: (habit: HabitRecord) => HabitRecord) =>
    setList(list().map((habit) => (habit.id === id ? change(habit) : habit)));
  const refetchAll = () => queryClient.invalidateQueries({ queryKey: habitQueryKeys.all });
  const refetchList = () => queryClient.invalidateQueries({ queryKey: habitQueryKeys.list });

  /** The cached list with one habit changed, kept in the list's order. */
  const changeHabit = (id: string, change: (habit: HabitRecord) => HabitRecord) =>
    localChange<HabitRecord[]>(habitQueryKeys.list, (habits) =>
      sortHabits(habits.map((habit) => (habit.id === id ? change(habit) : habit))),
    );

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

  const habitBody = (habit: HabitRecord, extra: Record<string, unknown> = {}) => ({
    name: habit.name,
    icon: habit.icon,
    start_date: habit.start_date,
    ...extra,
  });

  const scheduleRequest = (habit: HabitRecord, schedule: ScheduleRecord): WriteRequest => ({
    method: "PUT",
    path: `/habits/${habit.id}/schedules/${schedule.id}`,
    body: {
      frequency: schedule.frequency,
      target: schedule.target,
      effective_from: schedule.effective_from,
    },
  });

  /** A change to one habit of the list, answered with the habit record. */
  async function changeOne(
    habit: HabitRecord,
    change: (habit: HabitRecord) => HabitRecord,
    request: WriteRequest,
    label: string,
    failure: string | undefined,
  ): Promise<boolean> {
    const outcome = await write({
      queryKey: habitQueryKeys.list,
      label,
      requests: [request],
      local: [changeHabit(habit.id, change)],
      readAnswer: ([result]) => takeAnswer(result?.data),
      ...(failure === undefined ? {} : { failure }),
    });
    return outcome.ok;
  }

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
      deps.notify({ tone: "attention", title: texts(`tick.${check.code}`) });
      return false;
    }
    const now = deps.now();
    const newEntryId = deps.newId();
    const match = (entry: EntryRecord) =>
      entry.habit_id === habit.id && entry.period_type === type && entry.period_start === start;
    const existing = own.find(match);
    const outcome = await write({
      queryKey: habitQueryKeys.entriesAll,
      label: texts("label.tick", { name: habit.name }),
      requests: [
        {
          method: "PUT",
          path: `/habits/${habit.id}/entries/${type}/${start}`,
          body: { id: existing?.id ?? newEntryId, value },
        },
      ],
      local: [
        localChange<EntryRecord[]>(habitQueryKeys.entriesAll, (data) => {
          if (data.some(match)) {
            return data.map((e) => (match(e) ? { ...e, value, updated_at: now } : e));
          }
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
        }),
      ],
      readAnswer: ([result]) => {
        if (result && !result.queued) {
          void queryClient.invalidateQueries({ queryKey: habitQueryKeys.entriesAll });
        }
      },
      failure: texts("notice.tickFailed", { name: habit.name }),
    });
    return outcome.ok;
  }

  async function createHabit(input: CreateHabitInput): Promise<HabitRecord> {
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
    // A list not loaded yet still shows the new habit.
    if (queryClient.getQueryData(habitQueryKeys.list) === undefined) {
      await queryClient.cancelQueries({ queryKey: habitQueryKeys.list });
      setList([]);
    }
    const outcome = await write({
      queryKey: habitQueryKeys.list,
      label: texts("label.newHabit", { name: habit.name }),
      requests: [
        {
          method: "PUT",
          path: `/habits/${id}`,
          body: habitBody(habit, {
            ...(input.waiting ? { waiting: true } : {}),
            ...(input.settled ? { settled: true } : {}),
          }),
        },
        scheduleRequest(habit, schedule),
      ],
      local: [
        localChange<HabitRecord[]>(
          habitQueryKeys.list,
          (habits) => sortHabits([...habits, habit]),
          (habits) => habits.filter((h) => h.id !== id),
        ),
      ],
      readAnswer: (results) => {
        const { data, lastQueued } = lastAnswer(results);
        takeAnswer(data, lastQueued ? habit.schedules : undefined);
        if (!lastQueued) void refetchList();
      },
    });
    if (!outcome.ok) {
      void refetchAll();
      throw outcome.error;
    }
    return habit;
  }

  const archive = (habit: HabitRecord) => {
    const today = deps.today();
    const now = deps.now();
    const periodId = `local-${deps.newId()}`;
    return changeOne(
      habit,
      (h) => ({
        ...h,
        archive_periods: [
          ...h.archive_periods,
          {
            id: periodId,
            habit_id: h.id,
            archived_from: today,
            restored_from: null,
            created_at: now,
            updated_at: now,
            deleted_at: null,
          },
        ],
      }),
      { method: "POST", path: `/habits/${habit.id}/archive`, body: { archived_from: today } },
      texts("label.archiving", { name: habit.name }),
      texts("notice.archiveFailed", { name: habit.name }),
    );
  };

  /** Today, or the open archive period's start when that is later. */
  function restoreDate(habit: HabitRecord): string {
    const today = deps.today();
    const open = habit.archive_periods.find(
      (p) => p.deleted_at == null && p.restored_from === null,
    );
    return open && open.archived_from > today ? open.archived_from : today;
  }

  const restore = (habit: HabitRecord) => {
    const restoredFrom = restoreDate(habit);
    return changeOne(
      habit,
      (h) => ({
        ...h,
        archive_periods: restoreArchivePeriods(
          h.archive_periods.filter((p) => p.deleted_at == null),
          restoredFrom,
        ).kept,
      }),
      {
        method: "POST",
        path: `/habits/${habit.id}/restore`,
        body: { restored_from: restoredFrom },
      },
      texts("label.restoring", { name: habit.name }),
      texts("notice.restoreFailed", { name: habit.name }),
    );
  };

  async function remove(habit: HabitRecord): Promise<boolean> {
    const own = (entries: readonly EntryRecord[]) =>
      entries.filter((entry) => entry.habit_id === habit.id);
    const outcome = await write({
      queryKey: habitQueryKeys.all,
      label: texts("label.deleting", { name: habit.name }),
      requests: [{ method: "DELETE", path: `/habits/${habit.id}`, body: null }],
      local: [
        // Only the habit and its ticks come back: changes made meanwhile stay.
        localChange<HabitRecord[]>(
          habitQueryKeys.list,
          (habits) => habits.filter((h) => h.id !== habit.id),
          (habits, before) => {
            const record = before.find((h) => h.id === habit.id);
            return record && !habits.some((h) => h.id === habit.id)
              ? sortHabits([...habits, record])
              : habits;
          },
        ),
        localChange<EntryRecord[]>(
          habitQueryKeys.entriesAll,
          (entries) => entries.filter((entry) => entry.habit_id !== habit.id),
          (entries, before) =>
            own(before).length === 0
              ? entries
              : [...entries.filter((entry) => entry.habit_id !== habit.id), ...own(before)],
        ),
      ],
      readAnswer: ([result]) => {
        if (result && !result.queued) void refetchAll();
      },
      failure: texts("notice.deleteFailed", { name: habit.name }),
    });
    return outcome.ok;
  }

  async function reorder(ids: readonly string[]): Promise<boolean> {
    const position = new Map(ids.map((id, index) => [id, index]));
    const outcome = await write({
      queryKey: habitQueryKeys.list,
      label: texts("label.order"),
      requests: [
        {
          method: "PUT",
          path: "/habits/order",
          body: ids.map((id, index) => ({ id, sort_order: index })),
        },
      ],
      local: [
        localChange<HabitRecord[]>(habitQueryKeys.list, (habits) =>
          sortHabits(
            habits.map((h) => {
              const order = position.get(h.id);
              return order === undefined ? h : { ...h, sort_order: order };
            }),
          ),
        ),
      ],
      failure: texts("notice.orderFailed"),
    });
    return outcome.ok;
  }

  /** A habit and its rule in one place of the order: no other write slips in between. */
  async function changeWithRule(
    habit: HabitRecord,
    changed: HabitRecord,
    body: Record<string, unknown>,
    rule: ScheduleRecord | null,
    failure: string | undefined,
  ) {
    return write({
      queryKey: habitQueryKeys.list,
      label: texts("label.changes", { name: habit.name }),
      requests: [
        { method: "PUT", path: `/habits/${habit.id}`, body },
        ...(rule ? [scheduleRequest(changed, rule)] : []),
      ],
      local: [changeHabit(habit.id, () => changed)],
      readAnswer: (results) => {
        // While the rule's request waits in the queue, the answer still holds the old rules.
        const { data, lastQueued } = lastAnswer(results);
        takeAnswer(data, rule && lastQueued ? changed.schedules : undefined);
      },
      ...(failure === undefined ? {} : { failure }),
    });
  }

  async function begin(habit: HabitRecord): Promise<boolean> {
    const today = deps.today();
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
    const outcome = await changeWithRule(
      habit,
      begun,
      habitBody(begun, { waiting: false }),
      moved ?? null,
      texts("notice.beginFailed", { name: habit.name }),
    );
    return outcome.ok;
  }

  const setSettled = (habit: HabitRecord, settled: boolean, quiet = false) => {
    const settledAt = settled ? deps.now() : null;
    return changeOne(
      habit,
      (h) => ({ ...h, settled_at: settledAt }),
      { method: "PUT", path: `/habits/${habit.id}`, body: habitBody(habit, { settled }) },
      texts("label.changes", { name: habit.name }),
      quiet ? undefined : texts("notice.saveFailed", { name: habit.name }),
    );
  };

  const settle = (habit: HabitRecord) => setSettled(habit, true, true);

  async function updateHabit(
    habit: HabitRecord,
    input: UpdateHabitInput,
  ): Promise<{ queued: boolean; scheduleChanged: boolean }> {
    const plan = planScheduleChange(habit, input, deps.newId, deps.now());
    const updated: HabitRecord = {
      ...habit,
      name: input.name.trim(),
      icon: input.icon,
      start_date: input.startDate,
      schedules: plan.schedules,
    };
    const outcome = await changeWithRule(
      habit,
      updated,
      habitBody(updated),
      plan.schedule,
      undefined,
    );
    if (!outcome.ok) throw outcome.error;
    return { queued: outcome.queued, scheduleChanged: plan.schedule !== null };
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
