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
  sendNow: (input: SubmitInput & { mutationId: string }) => Promise<unknown>;
  noteVersions: (value: unknown) => void;
  pullAfterPush: () => void;
  newId: () => string;
}

export type SubmitMutation = <T = unknown>(input: SubmitInput) => Promise<SubmitResult<T>>;

/**
 * Sends a change at once when nothing is waiting; otherwise, or when the
 * service cannot be reached, queues it behind the others so the order holds.
 */
export function createSubmitMutation(deps: SubmitDependencies): SubmitMutation {
  return async <T>(input: SubmitInput): Promise<SubmitResult<T>> => {
    const mutationId = input.mutationId ?? deps.newId();
    const snapshot = deps.outbox.getSnapshot();
    if (snapshot.online && snapshot.pending === 0 && !snapshot.authRequired) {
      try {
        const data = await deps.sendNow({ ...input, mutationId });
        deps.noteVersions(data);
        deps.pullAfterPush();
        return { queued: false, data: data as T };
      } catch (error) {
        if (!isApiError(error) || !error.isRetryable) throw error;
      }
    }
    await deps.outbox.enqueue({ ...input, mutationId });
    return { queued: true };
  };
}
