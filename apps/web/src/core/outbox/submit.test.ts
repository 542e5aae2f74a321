import { afterEach, describe, expect, it, vi } from "vitest";
import { transportError } from "../api/errors";
import { createOutbox } from "./engine";
import { createMemoryStorage } from "./storage";
import { createSubmitMutation } from "./submit";

afterEach(() => {
  vi.useRealTimers();
});

describe("a change sent at once", () => {
  it("is queued under its own id when the service does not answer in time", async () => {
    vi.useFakeTimers();
    const outbox = createOutbox({
      storage: createMemoryStorage(),
      send: () => new Promise(() => undefined),
      sendDirect: () => new Promise(() => undefined),
    });
    await outbox.start();
    const enqueue = vi.spyOn(outbox, "enqueue");
    const submit = createSubmitMutation({
      outbox,
      // A connection that stays open and silent until the send is given up.
      sendNow: ({ signal }) =>
        new Promise((_, reject) =>
          signal.addEventListener("abort", () => reject(transportError(signal.reason, signal))),
        ),
      noteVersions: () => undefined,
      pullAfterPush: () => undefined,
      newId: () => "m-1",
      directTimeoutMs: 15000,
    });
    const result = submit({ method: "PUT", path: "/todo/todos/a", body: {}, label: "To-do" });
    await vi.advanceTimersByTimeAsync(15000);
    expect(await result).toEqual({ queued: true });
    expect(enqueue).toHaveBeenCalledWith(expect.objectContaining({ mutationId: "m-1" }));
  });
});
