// The page's one outbox and change feed, wired to the service client and the
// local database. The app root installs the handlers that need the query
// cache; until then the engines run without them.
import { api } from "../api/api";
import { ApiError, isApiError } from "../api/errors";
import type { ProblemDetails } from "../api/errors";
import { canBatchPath, normaliseMutationPath } from "../outbox/batchable";
import { createOutbox } from "../outbox/engine";
import { newId } from "../outbox/newId";
import { createFallbackStorage } from "../outbox/storage";
import { createSubmitMutation } from "../outbox/submit";
import type { DeliveryResult, OutboxEntry, WireMutation } from "../outbox/types";
import { getDatabase, readKv, removeKv, writeKv } from "../storage/database";
import { createChangeFeed } from "./feed";
import type { ChangePage, ChangesByTable } from "./feed";
import { createCursorStore } from "./cursorStore";

export interface SyncHandlers {
  onRejected?: (entry: OutboxEntry) => void;
  onSynced?: (entries: OutboxEntry[], results: DeliveryResult[]) => void;
  onChanges?: (changes: ChangesByTable) => void | Promise<void>;
  canPull?: () => boolean | Promise<boolean>;
}

let handlers: SyncHandlers = {};

/** Installs the app's handlers; returns their removal. */
export function setSyncHandlers(next: SyncHandlers): () => void {
  handlers = next;
  return () => {
    if (handlers === next) handlers = {};
  };
}

function problemBody(problem: ProblemDetails): Record<string, unknown> {
  const { extensions, ...members } = problem;
  return { ...extensions, ...members };
}

export async function sendBatch(mutations: WireMutation[]): Promise<DeliveryResult[]> {
  const answer = await api.post<{ data?: unknown }>("/sync/mutations", { mutations });
  if (!Array.isArray(answer?.data)) {
    throw new ApiError({ status: 200, code: "unexpected_response" });
  }
  return answer.data as DeliveryResult[];
}

export async function sendDirect(mutation: WireMutation): Promise<DeliveryResult> {
  try {
    const answer = await api.request(normaliseMutationPath(mutation.path), {
      method: mutation.method,
      body: mutation.body === null ? undefined : mutation.body,
      idempotencyKey: mutation.mutation_id,
    });
    return {
      mutation_id: mutation.mutation_id,
      outcome: "applied",
      status: 200,
      body: answer ?? null,
      replayed: false,
    };
  } catch (error) {
    if (isApiError(error) && !error.isRetryable && error.status !== 401 && error.status !== 419) {
      return {
        mutation_id: mutation.mutation_id,
        outcome: "rejected",
        status: error.status,
        body: error.problem
          ? problemBody(error.problem)
          : { code: error.rawCode ?? error.code, title: error.title, status: error.status },
        replayed: false,
      };
    }
    throw error;
  }
}

function withOutboxLock<T>(run: () => Promise<T>): Promise<T> {
  const locks = typeof navigator === "undefined" ? undefined : navigator.locks;
  if (!locks) return run();
  return locks.request("quillmoor-outbox", { mode: "exclusive" }, run);
}

function browserOnline(): boolean {
  return typeof navigator === "undefined" || navigator.onLine !== false;
}

export const changeFeed = createChangeFeed({
  fetchPage: async (since) =>
    (await api.get<ChangePage>("/sync/changes", { query: { since } })) ?? {},
  cursor: createCursorStore({ read: readKv, write: writeKv, remove: removeKv }),
  apply: (changes) => handlers.onChanges?.(changes),
  canPull: () => {
    const snapshot = outbox.getSnapshot();
    // The service's rows would be older than the changes still waiting here.
    if (!snapshot.online || snapshot.authRequired || snapshot.pending > 0) return false;
    return handlers.canPull ? handlers.canPull() : false;
  },
  onAuthRequired: () => outbox.pauseForAuth(),
});

export const outbox = createOutbox({
  storage: createFallbackStorage(getDatabase),
  send: sendBatch,
  sendDirect,
  canBatch: (mutation) => canBatchPath(mutation.path),
  online: browserOnline(),
  withLock: withOutboxLock,
  onRejected: (entry) => handlers.onRejected?.(entry),
  onSynced: (entries, results) => {
    for (const result of results) changeFeed.noteVersions(result.body);
    handlers.onSynced?.(entries, results);
  },
  onDrained: (applied) => {
    void changeFeed.pull(applied ? "push" : "focus");
  },
});

/** Hands one change to the service: at once when nothing waits, else through the queue. */
export const submitMutation = createSubmitMutation({
  outbox,
  sendNow: (input) =>
    api.request(normaliseMutationPath(input.path), {
      method: input.method,
      body: input.body === null ? undefined : input.body,
      idempotencyKey: input.mutationId,
      signal: input.signal,
    }),
  noteVersions: (value) => changeFeed.noteVersions(value),
  pullAfterPush: () => void changeFeed.pull("push"),
  newId,
});

let detachTriggers: (() => void) | undefined;

/**
 * Starts the outbox and its triggers once per page, then pulls what changed
 * elsewhere. A second call does nothing.
 */
export function startSync(): () => void {
  if (detachTriggers) return () => undefined;
  const goOnline = () => outbox.setOnline(true);
  const goOffline = () => outbox.setOnline(false);
  const onVisibility = () => {
    if (document.visibilityState === "visible") void outbox.flush();
  };
  window.addEventListener("online", goOnline);
  window.addEventListener("offline", goOffline);
  document.addEventListener("visibilitychange", onVisibility);
  detachTriggers = () => {
    window.removeEventListener("online", goOnline);
    window.removeEventListener("offline", goOffline);
    document.removeEventListener("visibilitychange", onVisibility);
  };
  outbox
    .start()
    .catch((error: unknown) => console.error("Sync failed unexpectedly", error))
    .finally(() => void changeFeed.pull("start"));
  return detachTriggers;
}

/** Forgets everything queued and pulled: used when a session ends. */
export async function resetSync(): Promise<void> {
  await Promise.all([outbox.reset(), changeFeed.reset()]);
}
