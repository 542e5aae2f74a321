// The one way a tool writes: the change shows at once, the requests of the
// page leave one after another, a refusal puts the cache back and loads it
// again, the person hears about it, and the other windows are told.
import type { QueryClient, QueryKey } from "@tanstack/react-query";
import type { SubmitInput, SubmitMutation, SubmitResult } from "../outbox/submit";
import type { QueryKeyPrefix } from "../outbox/types";
import { sendPing, type PingKey } from "../../desktop/signals";

/** Runs one task after another, whatever became of the one before. */
export type Chain = <T>(task: () => Promise<T>) => Promise<T>;

export function createChain(): Chain {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(task: () => Promise<T>) => {
    const run = tail.then(task, task);
    tail = run.catch(() => undefined);
    return run;
  };
}

/**
 * The page's one order of writes. A change sent straight to the service is
 * still on its way when the next one is made; were the next one not to wait,
 * it could overtake it, or pass it in the queue when the first one fails and
 * is queued for a retry, and the older value would win.
 */
export const pageChain: Chain = createChain();

/** One request of a write; the label and the queries to reload come from the write. */
export type WriteRequest = Pick<SubmitInput, "method" | "path" | "body" | "mutationId">;

/** A change to the cached queries under one key, and how to take it back. */
export interface LocalChange<T = unknown> {
  queryKey: QueryKey;
  change: (data: T) => T;
  /**
   * Takes the change back out of the data as it stands now. Without it, each
   * query gets back the data it held before the change.
   */
  undo?: (data: T, before: T) => T;
}

export interface WriteNotice {
  tone: "error";
  title: string;
  text?: string;
}

export interface Write {
  /** The tool's query root or a query below it: cancelled before the change, reloaded after a refusal. */
  queryKey: QueryKey;
  /** Shown by the outbox when a queued request is refused later. */
  label: string;
  /** Sent in this order, in one place of the page's order; a refusal stops the rest. */
  requests: readonly WriteRequest[];
  /** What the outbox reloads once a queued request is delivered; the write's key by default. */
  invalidate?: readonly QueryKeyPrefix[];
  local?: readonly LocalChange[];
  /**
   * Lays the service's answers over the cache. A queued request has none yet;
   * the outbox reloads `invalidate` once it is delivered.
   */
  readAnswer?: (results: readonly SubmitResult<unknown>[]) => void;
  /** Written for the other windows once the change is accepted or queued. */
  ping?: PingKey;
  /** The notice's title when the write fails; without one the caller hears of it alone. */
  failure?: string;
}

export type WriteOutcome =
  { ok: true; results: SubmitResult<unknown>[]; queued: boolean } | { ok: false; error: unknown };

export interface WriterDependencies {
  queryClient: QueryClient;
  submit: SubmitMutation;
  notify: (notice: WriteNotice) => void;
  /** The sentence under a failure notice. */
  describe: (error: unknown) => string | undefined;
  sendPing?: (key: PingKey) => void;
  chain?: Chain;
}

export type Writer = (write: Write) => Promise<WriteOutcome>;

/** Typed help for one local change. */
export function localChange<T>(
  queryKey: QueryKey,
  change: (data: T) => T,
  undo?: (data: T, before: T) => T,
): LocalChange {
  return {
    queryKey,
    change: change as (data: unknown) => unknown,
    ...(undo ? { undo: undo as (data: unknown, before: unknown) => unknown } : {}),
  };
}

export function createWriter(deps: WriterDependencies): Writer {
  const { queryClient } = deps;
  const chain = deps.chain ?? pageChain;

  function applyLocal(changes: readonly LocalChange[]) {
    const before: { change: LocalChange; key: QueryKey; data: unknown }[] = [];
    for (const change of changes) {
      for (const [key, data] of queryClient.getQueriesData({ queryKey: change.queryKey })) {
        if (data === undefined) continue;
        before.push({ change, key, data });
        queryClient.setQueryData(key, change.change(data));
      }
    }
    return () => {
      for (const { change, key, data } of before) {
        const now = queryClient.getQueryData(key);
        const undo = change.undo;
        queryClient.setQueryData(key, undo && now !== undefined ? undo(now, data) : data);
      }
    };
  }

  return async (write) => {
    const invalidate = write.invalidate ?? [write.queryKey as QueryKeyPrefix];
    // A load that set out before the change knows only the older data and
    // would put it back when it lands.
    await queryClient.cancelQueries({ queryKey: write.queryKey });
    for (const change of write.local ?? []) {
      await queryClient.cancelQueries({ queryKey: change.queryKey });
    }
    const undo = applyLocal(write.local ?? []);
    try {
      const results = await chain(async () => {
        const answers: SubmitResult<unknown>[] = [];
        for (const request of write.requests) {
          answers.push(await deps.submit({ ...request, label: write.label, invalidate }));
        }
        return answers;
      });
      const queued = results.some((result) => result.queued);
      write.readAnswer?.(results);
      if (write.ping) (deps.sendPing ?? sendPing)(write.ping);
      return { ok: true, results, queued };
    } catch (error) {
      undo();
      void queryClient.invalidateQueries({ queryKey: write.queryKey });
      if (write.failure !== undefined) {
        const text = deps.describe(error);
        deps.notify({ tone: "error", title: write.failure, ...(text ? { text } : {}) });
      }
      return { ok: false, error };
    }
  };
}
