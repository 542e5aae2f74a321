// The page's one outbox and change feed, wired to the service client and the
// local database. The app root installs the handlers that need the query
// cache; until then the engines run without them.
import { api } from "../api/api";
import { isApiError } from "../api/errors";
import type { ProblemDetails } from "../api/errors";
import { canBatchPath, normaliseMutationPath } from "../outbox/batchable";
import { createOutbox } from "../outbox/engine";
import type { SessionCheck } from "../outbox/engine";
import { newId } from "../outbox/newId";
import { createFallbackStorage } from "../outbox/storage";
import { createQueueMutation, createSubmitMutation } from "../outbox/submit";
import type { DeliveryResult, OutboxEntry, WireMutation } from "../outbox/types";
import { getDatabase, readKv, removeKv, writeKv } from "../storage/database";
import { createChangeFeed } from "./feed";
import type { ChangePage, ChangesByTable } from "./feed";
import { createCursorStore } from "./cursorStore";
import { readCacheOwner } from "./cacheOwner";
import { readSessionAccount } from "../session/sessionSignal";
import { isDesktopShell } from "../../desktop/shell";
import { onPing, sendPing } from "../../desktop/signals";
import type { SubmitMutation } from "../outbox/submit";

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

/**
 * The batch answer's result list. An answer without one is handed on as it
 * is: the outbox then finds no result for the first entry and tries again
 * later, instead of failing every entry of the batch.
 *
 * The batch asks for compact answers: an applied entry then carries only the
 * versions of the rows it wrote, which is all the outbox reads from it. A
 * service that answers in full anyway is read the same way.
 */
export async function sendBatch(mutations: WireMutation[], signal?: AbortSignal): Promise<unknown> {
  const answer = await api.post<{ data?: unknown }>(
    "/sync/mutations",
    { mutations, answer: "compact" },
    { signal },
  );
  return answer?.data;
}

export async function sendDirect(
  mutation: WireMutation,
  signal?: AbortSignal,
): Promise<DeliveryResult> {
  try {
    const answer = await api.request(normaliseMutationPath(mutation.path), {
      method: mutation.method,
      body: mutation.body === null ? undefined : mutation.body,
      idempotencyKey: mutation.mutation_id,
      signal,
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

/** Runs under the lock that serialises every window's drains. */
export function withOutboxLock<T>(run: () => Promise<T>): Promise<T> {
  const locks = typeof navigator === "undefined" ? undefined : navigator.locks;
  if (!locks) return run();
  return locks.request("quillmoor-outbox", { mode: "exclusive" }, run);
}

function browserOnline(): boolean {
  return typeof navigator === "undefined" || navigator.onLine !== false;
}

/**
 * After a CSRF refusal the client has already fetched a new token and tried
 * again. Whether the account still answers decides between going on later
 * and asking for a sign-in.
 */
export async function checkSession(): Promise<SessionCheck> {
  try {
    await api.ensureCsrf(true);
    const answer = await api.get<{ data?: { id?: unknown } }>("/me");
    return answer?.data ? "resume" : "signed-out";
  } catch (error) {
    return isApiError(error) && error.status === 401 ? "signed-out" : "resume";
  }
}

/** Written when a window stores a change; the others pick it up and deliver it. */
export const outboxPingKey = "qm.outbox.ping";

export const changeFeed = createChangeFeed({
  fetchPage: async (since, signal) =>
    (await api.get<ChangePage>("/sync/changes", { query: { since }, signal })) ?? {},
  cursor: createCursorStore({ read: readKv, write: writeKv, remove: removeKv }),
  apply: (changes) => handlers.onChanges?.(changes),
  canPull: () => {
    const snapshot = outbox.getSnapshot();
    // The service's rows would be older than the changes still waiting here.
    if (!snapshot.ready || !snapshot.online || snapshot.authRequired || snapshot.pending > 0) {
      return false;
    }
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
  // Until the account is known, new changes belong to the one whose data the page shows.
  owner: null,
  stampOwner: readCacheOwner(),
  // The desktop windows each send with the token they hold; in a browser the
  // cookie is the origin's, and whoever signed in last owns it.
  sessionOwner: isDesktopShell ? undefined : () => readSessionAccount(),
  checkSession,
  onRejected: (entry) => handlers.onRejected?.(entry),
  onSynced: (entries, results) => {
    for (const result of results) changeFeed.noteVersions(result.body);
    handlers.onSynced?.(entries, results);
  },
  onDrained: (applied) => {
    void changeFeed.pull(applied ? "push" : "focus");
  },
  onEnqueued: () => sendPing(outboxPingKey),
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

/** Stores a change in the outbox before answering, never sending it straight away. */
export const queueMutation: SubmitMutation = createQueueMutation(outbox);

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
  const stopPickUp = onPing(outboxPingKey, () => {
    outbox.pickUp().catch((error: unknown) => console.error("Sync failed unexpectedly", error));
  });
  detachTriggers = () => {
    window.removeEventListener("online", goOnline);
    window.removeEventListener("offline", goOffline);
    document.removeEventListener("visibilitychange", onVisibility);
    stopPickUp();
  };
  outbox
    .start()
    .catch((error: unknown) => console.error("Sync failed unexpectedly", error))
    .finally(() => void changeFeed.pull("start"));
  return detachTriggers;
}

/**
 * Forgets everything queued and pulled: used when a session ends.
 * `keepStorage` when another window ended it and has emptied the queue itself.
 */
export async function resetSync(options?: { keepStorage?: boolean }): Promise<void> {
  await Promise.all([outbox.reset(options), changeFeed.reset()]);
}
