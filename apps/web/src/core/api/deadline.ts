import { ApiError } from "./errors";

type TimerHandle = ReturnType<typeof setTimeout>;

export interface DeadlineTimers {
  setTimer: (run: () => void, delayMs: number) => TimerHandle;
  clearTimer: (handle: TimerHandle) => void;
}

/**
 * Runs one call to the service and abandons it when no answer comes within
 * `timeoutMs`: the call is aborted and the caller sees a network failure
 * (status 0, code "aborted"), so a hung request cannot hold up what waits on it.
 */
export function withDeadline<T>(
  run: (signal: AbortSignal) => Promise<T>,
  timeoutMs: number,
  timers: DeadlineTimers,
): Promise<T> {
  const controller = new AbortController();
  let timer: TimerHandle | undefined;
  const expired = new Promise<never>((_resolve, reject) => {
    timer = timers.setTimer(() => {
      controller.abort();
      reject(new ApiError({ status: 0, code: "aborted" }));
    }, timeoutMs);
  });
  return Promise.race([run(controller.signal), expired]).finally(() => {
    if (timer !== undefined) timers.clearTimer(timer);
  });
}
