import { isApiError } from "../api/errors";
import type { EnqueueInput, Outbox } from "./engine";

export interface SubmitInput extends EnqueueInput {
  body: unknown;
}

export interface SubmitResult<T> {
  queued: boolean;
  data?: T;
}

export interface SubmitDependencies {
  outbox: Pick<Outbox, "getSnapshot" | "enqueue">;
  /** Sends one write straight to the service with the id as its idempotency key. */
  sendNow: (input: SubmitInput & { mutationId: string; signal: AbortSignal }) => Promise<unknown>;
  /**
   * How long a direct send may take before it is given up and queued. The
   * page's later writes wait for it; the id stays, so a send that did arrive
   * is answered from the service's memory and applied once.
   */
  directTimeoutMs?: number;
  noteVersions: (value: unknown) => void;
  pullAfterPush: () => void;
  newId: () => string;
}

export type SubmitMutation = <T = unknown>(input: SubmitInput) => Promise<SubmitResult<T>>;

/**
 * Stores a change in the outbox and answers once it is stored, whatever the
 * network: for a window that may close any moment, where a change sent
 * straight away and cut off on its way would be gone.
 */
export function createQueueMutation(outbox: Pick<Outbox, "enqueue">): SubmitMutation {
  return async (input) => {
    await outbox.enqueue(input);
    return { queued: true };
  };
}

/**
 * Sends a change at once when nothing is waiting; otherwise, or when the
 * service cannot be reached, queues it behind the others so the order holds.
 */
export function createSubmitMutation(deps: SubmitDependencies): SubmitMutation {
  return async <T>(input: SubmitInput): Promise<SubmitResult<T>> => {
    const mutationId = input.mutationId ?? deps.newId();
    const snapshot = deps.outbox.getSnapshot();
    // Until the counts are read, the queue may hold older changes of this account.
    if (snapshot.ready && snapshot.online && snapshot.pending === 0 && !snapshot.authRequired) {
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), deps.directTimeoutMs ?? 15000);
      try {
        const data = await deps.sendNow({ ...input, mutationId, signal: controller.signal });
        deps.noteVersions(data);
        deps.pullAfterPush();
        return { queued: false, data: data as T };
      } catch (error) {
        if (!isApiError(error) || !error.isRetryable) throw error;
      } finally {
        clearTimeout(timer);
      }
    }
    await deps.outbox.enqueue({ ...input, mutationId });
    return { queued: true };
  };
}
