// Sorting an item into a tool, and sending a line straight into one from the
// capture window. A caught line is never lost: what cannot be made in its
// tool is kept in the pocket instead.
import type { QueryClient } from "@tanstack/react-query";
import type { ToastRequest } from "../../app/toasts";
import type { SubmitMutation } from "../../core/outbox/submit";
import type { Writer } from "../../core/sync/write";
import type { HabitTexts } from "../habit-tracker/writes";
import { capture, changeItem, deleteItem, type PocketWriteContext } from "./api";
import { destinationText, type SortChoice } from "./model/targets";
import type { PocketItem } from "./model/types";
import { createTargetWriter, TargetNotLoaded } from "./sorting";

export type PocketTexts = (key: string, values?: Record<string, string>) => string;

export interface PocketFlowDependencies {
  queryClient: QueryClient;
  submit: SubmitMutation;
  /** The pocket's writer, which shows "Not saved" itself. */
  write: Writer;
  texts: PocketTexts;
  habitTexts: HabitTexts;
  toast: (request: ToastRequest) => void;
  describe: (error: unknown) => string | undefined;
  today: () => string;
  now: () => string;
  newId: () => string;
}

export function createPocketFlows(deps: PocketFlowDependencies) {
  const { texts } = deps;
  const label = texts("title");
  const context: PocketWriteContext = {
    queryClient: deps.queryClient,
    write: deps.write,
    label,
    failure: texts("notSaved"),
    now: deps.now,
    newId: deps.newId,
  };
  const targets = createTargetWriter({
    queryClient: deps.queryClient,
    submit: deps.submit,
    label,
    habitTexts: deps.habitTexts,
    today: deps.today,
    now: deps.now,
    newId: deps.newId,
  });
  const where = (choice: SortChoice) => {
    const { key, values } = destinationText(choice);
    return texts(key, values);
  };

  /** Sorts an item into its tool; true when it went there. */
  async function sortIn(item: PocketItem, choice: SortChoice): Promise<boolean> {
    const text = item.text.trim();
    let created;
    try {
      created = await targets.create(text, choice);
    } catch (error) {
      const description = error instanceof TargetNotLoaded ? undefined : deps.describe(error);
      deps.toast({
        tone: "error",
        title: texts("couldNotSort"),
        ...(description ? { description } : {}),
      });
      return false;
    }
    void changeItem(context, item, { sorted_into: choice.target });
    const undo = created.undo;
    deps.toast({
      tone: "success",
      title: texts("sorted", { where: where(choice) }),
      ...(undo
        ? {
            action: {
              label: texts("undo"),
              altText: texts("undo"),
              run: () => {
                void (async () => {
                  // A failed undo says nothing: the record and the item stay where they are.
                  await undo().catch(() => undefined);
                  await changeItem(context, item, { sorted_into: null }, { quiet: true });
                })();
              },
            },
          }
        : { worthSaying: true }),
    });
    return true;
  }

  /**
   * Sends a line straight into a tool without a pocket item. When the record
   * cannot be made, the line goes into the pocket and waits there.
   */
  async function sendStraight(text: string, choice: SortChoice): Promise<void> {
    try {
      await targets.create(text.trim(), choice);
    } catch (error) {
      const kept = capture(context, text);
      if (kept) await kept.outcome;
      const reason = error instanceof TargetNotLoaded ? undefined : deps.describe(error);
      deps.toast({
        tone: "error",
        title: texts("couldNotSort"),
        description: [reason, texts("waitsInPocket")].filter(Boolean).join(" "),
      });
    }
  }

  return {
    context,
    where,
    capture: (text: string) => capture(context, text),
    keep: (item: PocketItem, kept: boolean) => changeItem(context, item, { kept }),
    remove: (item: PocketItem) => deleteItem(context, item.id),
    sortIn,
    sendStraight,
  };
}

export type PocketFlows = ReturnType<typeof createPocketFlows>;
