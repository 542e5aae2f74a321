// The target writer: turns a line into a record of another tool, through
// that tool's own create and under the pocket's label, and offers the way
// back. The pocket page and the capture window share it.
import type { QueryClient } from "@tanstack/react-query";
import type { SubmitMutation } from "../../core/outbox/submit";
import { createWriter, type Chain, type Writer } from "../../core/sync/write";
import { habitQueryKeys } from "../habit-tracker/model/reads";
import type { HabitRecord } from "../habit-tracker/model/records";
import { createHabitWrites, type HabitTexts } from "../habit-tracker/writes";
import {
  createGiftRecord,
  giftsQueryKey,
  removeGiftRecord,
  type GiftWriteContext,
} from "../gifts/api";
import { createTodo, deleteTodo, todoQueryKey, type TodoWriteContext } from "../todo/api";
import { createPendingIds } from "../budget-planner/pendingIds";
import { createFinanceWrites, financeKeys } from "../budget-planner/writes";
import {
  giftTitleLimit,
  habitNameLimit,
  lineFor,
  todoTitleLimit,
  transactionLimit,
} from "./model/text";
import type { SortChoice } from "./model/targets";

/** The target's data this window needs to make the record is not loaded here. */
export class TargetNotLoaded extends Error {}

export interface TargetDependencies {
  queryClient: QueryClient;
  /** How the requests leave: straight away where possible, or always through the queue. */
  submit: SubmitMutation;
  /** "Quill's Pocket", translated. */
  label: string;
  /** The habit tracker's own texts, for what its writes say. */
  habitTexts: HabitTexts;
  today: () => string;
  now: () => string;
  newId: () => string;
  chain?: Chain;
}

/** A record made in a tool; `undo` takes it out again, where that is offered. */
export interface CreatedRecord {
  undo?: () => Promise<void>;
}

function failed(outcome: { ok: boolean; error?: unknown }): void {
  if (!outcome.ok) throw outcome.error ?? new Error("not saved");
}

/**
 * Makes the record the choice names from `text`. Throws when it cannot be
 * made: refused, or not even started because this window lacks the tool's data.
 */
export function createTargetWriter(deps: TargetDependencies) {
  const { queryClient } = deps;
  const quiet = () => undefined;
  const write: Writer = createWriter({
    queryClient,
    submit: deps.submit,
    notify: quiet,
    describe: () => undefined,
    ...(deps.chain ? { chain: deps.chain } : {}),
  });
  const todoContext: TodoWriteContext = {
    queryClient,
    write,
    label: deps.label,
    failure: "",
    now: deps.now,
  };
  const giftContext: GiftWriteContext = {
    queryClient,
    write,
    label: deps.label,
    failure: "",
    notLoaded: "",
    notify: quiet,
    now: deps.now,
    today: deps.today,
  };
  const habits = createHabitWrites({
    queryClient,
    submit: deps.submit,
    // Its writes travel under the pocket's label.
    texts: (key, values) =>
      key === "label.newHabit" || key === "label.deleting"
        ? deps.label
        : deps.habitTexts(key, values),
    notify: quiet,
    today: deps.today,
    now: deps.now,
    newId: deps.newId,
    ...(deps.chain ? { chain: deps.chain } : {}),
  });

  // A booking is complete with kind, description, amount and day: no
  // category, no note. It shows in the planner as soon as its lists are here.
  const finance = createFinanceWrites({
    queryClient,
    submit: deps.submit,
    notify: quiet,
    describe: () => undefined,
    failureTitle: () => deps.label,
    pending: createPendingIds(),
    now: deps.now,
    today: deps.today,
    newId: deps.newId,
    ...(deps.chain ? { chain: deps.chain } : {}),
  });

  async function create(text: string, choice: SortChoice): Promise<CreatedRecord> {
    switch (choice.target) {
      case "todo": {
        const id = deps.newId();
        failed(
          await createTodo(
            todoContext,
            { title: lineFor(text, todoTitleLimit), due_date: choice.day },
            id,
          ),
        );
        return {
          undo: async () => {
            await deleteTodo(todoContext, id);
            void queryClient.invalidateQueries({ queryKey: todoQueryKey });
          },
        };
      }
      case "habit": {
        // Whether it may begin now depends on the habits in progress.
        if (queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list) === undefined) {
          throw new TargetNotLoaded("habits");
        }
        const habit = await habits.createHabit({
          name: lineFor(text, habitNameLimit),
          icon: null,
          startDate: deps.today(),
          frequency: "daily",
          target: 1,
          waiting: choice.waiting,
        });
        return {
          undo: async () => {
            await habits.remove(habit);
            void queryClient.invalidateQueries({ queryKey: habitQueryKeys.list });
          },
        };
      }
      case "gift": {
        // A gift for someone is checked against the people of the cached board.
        if (queryClient.getQueryData(giftsQueryKey) === undefined) {
          throw new TargetNotLoaded("gifts");
        }
        const made = createGiftRecord(giftContext, "gifts", {
          title: lineFor(text, giftTitleLimit),
          person_id: choice.personId,
        });
        failed(await made.outcome);
        return {
          undo: async () => {
            await removeGiftRecord(giftContext, "gifts", made.id);
            void queryClient.invalidateQueries({ queryKey: giftsQueryKey });
          },
        };
      }
      case "budget": {
        const id = deps.newId();
        failed(
          await finance.saveTransaction(
            id,
            {
              kind: choice.kind,
              description: lineFor(text, transactionLimit),
              amount_cents: choice.amountCents,
              booked_on: deps.today(),
            },
            deps.label,
          ),
        );
        return {
          undo: async () => {
            await finance.deleteTransaction(id, deps.label);
            void queryClient.invalidateQueries({ queryKey: financeKeys.transactions });
          },
        };
      }
      default:
        // These tools are not built yet: their chips are not offered.
        throw new TargetNotLoaded(choice.target);
    }
  }

  return { create };
}

export type TargetWriter = ReturnType<typeof createTargetWriter>;
