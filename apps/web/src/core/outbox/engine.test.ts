import { must } from "./must.testing";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/errors";
import { canBatchPath } from "./batchable";
import { backoffDelay, connectionState, createOutbox } from "./engine";
import type { OutboxSettings } from "./engine";
import { createMemoryStorage } from "./storage";
import { createQueueMutation, createSubmitMutation } from "./submit";
import type { DeliveryResult, OutboxEntry, OutboxSnapshot, WireMutation } from "./types";

type Delivery = { kind: "batch"; ids: string[] } | { kind: "direct"; id: string };
type BatchScript = (mutations: WireMutation[]) => DeliveryResult[] | Promise<DeliveryResult[]>;
type DirectScript = (mutation: WireMutation) => DeliveryResult | Promise<DeliveryResult>;

const applied = (mutation: WireMutation): DeliveryResult => ({
  mutation_id: mutation.mutation_id,
  outcome: "applied",
  status: 200,
  body: { data: { id: mutation.path, updated_at: "2026-12-01T10:00:00Z" } },
  replayed: false,
});

/** An outbox over memory storage with a scripted transport that records every delivery. */
function harness(overrides: Partial<OutboxSettings> = {}) {
  const deliveries: Delivery[] = [];
  let batch: BatchScript = (mutations) => mutations.map(applied);
  let direct: DirectScript = applied;
  let ids = 0;
  const rejected: OutboxEntry[] = [];
  const synced: string[][] = [];
  const drained: boolean[] = [];
  const storage = createMemoryStorage();
  const outbox = createOutbox({
    storage,
    send: async (mutations) => {
      deliveries.push({ kind: "batch", ids: mutations.map((m) => m.mutation_id) });
      return batch(mutations);
    },
    sendDirect: async (mutation) => {
      deliveries.push({ kind: "direct", id: mutation.mutation_id });
      return direct(mutation);
    },
    canBatch: (mutation) => canBatchPath(mutation.path),
    random: () => 0,
    newId: () => `id-${++ids}`,
    onRejected: (entry) => rejected.push(entry),
    onSynced: (entries) => synced.push(entries.map((entry) => entry.mutation_id)),
    onDrained: (flag) => drained.push(flag),
    owner: "ada",
    ...overrides,
  });
  const enqueue = (
    mutationId: string,
    path = `/todo/todos/${mutationId}`,
    method = "PUT" as const,
  ) =>
    outbox.enqueue({ mutationId, method, path, body: { title: mutationId }, label: "To-do list" });
  return {
    outbox,
    storage,
    deliveries,
    rejected,
    synced,
    drained,
    enqueue,
    scriptBatch: (script: BatchScript) => void (batch = script),
    scriptDirect: (script: DirectScript) => void (direct = script),
  };
}

/** Lets every queued promise and timer at the current moment run. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ now: new Date("2026-12-01T09:00:00Z") });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("delivery order", () => {
  it("batches up to the first write the batch cannot take, which goes alone with its own id", async () => {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("b");
    await h.enqueue("c", "/me", "PATCH" as "PUT");
    await h.enqueue("d");
    h.outbox.setOnline(true);
    await settle();

    expect(h.deliveries).toEqual([
      { kind: "batch", ids: ["a", "b"] },
      { kind: "direct", id: "c" },
      { kind: "batch", ids: ["d"] },
    ]);
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, syncing: false, ready: true });
    expect(h.synced).toEqual([["a", "b"], ["c"], ["d"]]);
    expect(h.drained).toEqual([true]);
  });

  it("never sends more than 100 entries at once", async () => {
    const h = harness({ online: false });
    for (let index = 0; index < 130; index += 1) await h.enqueue(`m${index}`);
    h.outbox.setOnline(true);
    await settle();
    expect(h.deliveries.map((d) => (d.kind === "batch" ? d.ids.length : 1))).toEqual([100, 30]);
  });

  it("runs one drain at a time and one more for what arrived meanwhile", async () => {
    const h = harness();
    let inFlight = 0;
    let most = 0;
    h.scriptBatch(async (mutations) => {
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) => setTimeout(resolve, 50));
      inFlight -= 1;
      return mutations.map(applied);
    });
    await h.enqueue("a");
    await h.enqueue("b");
    await h.enqueue("c");
    await vi.advanceTimersByTimeAsync(200);
    expect(most).toBe(1);
    expect(h.deliveries).toEqual([
      { kind: "batch", ids: ["a"] },
      { kind: "batch", ids: ["b", "c"] },
    ]);
  });
  it("counts again when another page has delivered this page's entries meanwhile", async () => {
    const h = harness({ online: false });
    await h.enqueue("a");
    expect(h.outbox.getSnapshot().pending).toBe(1);
    // The other page drains the shared queue under the lock first.
    await h.storage.remove((await h.storage.pending(10)).map((entry) => entry.seq));
    h.outbox.setOnline(true);
    await settle();
    expect(h.deliveries).toEqual([]);
    expect(h.outbox.getSnapshot().pending).toBe(0);
    expect(connectionState(h.outbox.getSnapshot())).toBe("online");
  });
});

describe("batch answers", () => {
  it.each([
    {
      name: "a retry stops the walk: the retried entry counts an attempt, later ones stay untouched",
      answer: (m: WireMutation[]): DeliveryResult[] => [
        { mutation_id: must(m[0]).mutation_id, outcome: "applied", status: 200 },
        { mutation_id: must(m[1]).mutation_id, outcome: "retry", status: 503 },
        { mutation_id: must(m[2]).mutation_id, outcome: "applied", status: 200 },
      ],
      attempts: [1, 0],
    },
    {
      name: "a missing result stops the walk without counting an attempt",
      answer: (m: WireMutation[]): DeliveryResult[] => [
        { mutation_id: must(m[0]).mutation_id, outcome: "applied", status: 200 },
        { mutation_id: must(m[2]).mutation_id, outcome: "applied", status: 200 },
      ],
      attempts: [0, 0],
    },
  ])("$name", async ({ answer, attempts }) => {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("b");
    await h.enqueue("c");
    h.scriptBatch(answer);
    h.outbox.setOnline(true);
    await settle();

    const left = await h.storage.pending(10);
    expect(left.map((e) => [e.mutation_id, e.attempts])).toEqual([
      ["b", attempts[0]],
      ["c", attempts[1]],
    ]);
    expect(h.synced).toEqual([["a"]]);
    expect(h.outbox.getSnapshot()).toMatchObject({
      pending: 2,
      nextRetryAt: Date.now() + 1000,
    });
    expect(connectionState(h.outbox.getSnapshot())).toBe("pending");

    // The scheduled retry delivers the rest in order.
    h.scriptBatch((m) => m.map(applied));
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["b", "c"] });
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, nextRetryAt: null });
  });

  it("matches results to entries whatever the letter case of the ids", async () => {
    const h = harness({ online: false });
    await h.enqueue("0190a1b2-c3d4-7e5f-8a9b-abcdef012345");
    h.scriptBatch((m) =>
      m.map((mutation) =>
        applied({ ...mutation, mutation_id: mutation.mutation_id.toUpperCase() }),
      ),
    );
    h.outbox.setOnline(true);
    await settle();
    expect(h.outbox.getSnapshot().pending).toBe(0);
    expect(h.outbox.getSnapshot().nextRetryAt).toBeNull();
  });

  it("turns a refusal in the batch into a failed entry with its rejection record, and goes on", async () => {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("b");
    h.scriptBatch((m) => [
      {
        mutation_id: must(m[0]).mutation_id,
        outcome: "rejected",
        // The service leaves `detail` empty when the reason is in the field messages.
        body: {
          code: "todo_deleted",
          title: "Deleted",
          detail: "",
          errors: { title: ["Too long"] },
        },
      },
      applied(must(m[1])),
    ]);
    h.outbox.setOnline(true);
    await settle();

    expect(h.rejected.map((e) => [e.mutation_id, e.status, e.attempts, e.error])).toEqual([
      [
        "a",
        "failed",
        1,
        {
          status: 422,
          code: "todo_deleted",
          title: "Deleted",
          detail: "Too long",
          problem: {
            code: "todo_deleted",
            title: "Deleted",
            detail: "",
            errors: { title: ["Too long"] },
          },
        },
      ],
    ]);
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, failed: [{ mutation_id: "a" }] });
    expect(connectionState(h.outbox.getSnapshot())).toBe("error");
  });
});

describe("failed deliveries", () => {
  it("a direct 422 marks the entry failed with the service's detail and the queue goes on", async () => {
    const h = harness({ online: false });
    await h.enqueue("c", "/me", "PATCH" as "PUT");
    await h.enqueue("d");
    h.scriptDirect((mutation) => ({
      mutation_id: mutation.mutation_id,
      outcome: "rejected",
      status: 422,
      body: { code: "validation_failed", title: "Invalid", detail: "Pick a time zone." },
    }));
    h.outbox.setOnline(true);
    await settle();
    expect(h.rejected[0]?.error).toMatchObject({ status: 422, detail: "Pick a time zone." });
    expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["d"] });
  });

  it("a thrown refusal fails every entry of the delivery and the queue goes on", async () => {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("c", "/me", "PATCH" as "PUT");
    h.scriptBatch(() => {
      throw new ApiError({ status: 403, code: "forbidden", rawCode: "not_yours", title: "No" });
    });
    h.outbox.setOnline(true);
    await settle();
    expect(h.rejected.map((e) => [e.mutation_id, e.error?.code, e.error?.status])).toEqual([
      ["a", "not_yours", 403],
    ]);
    expect(h.deliveries.at(-1)).toEqual({ kind: "direct", id: "c" });
  });

  it.each([
    {
      name: "network failure",
      error: new ApiError({ status: 0, code: "network_error" }),
      wait: 1000,
    },
    { name: "unexpected throw", error: new TypeError("boom"), wait: 1000 },
    {
      name: "429 with retry-after 30",
      error: new ApiError({ status: 429, code: "rate_limited", retryAfter: 30 }),
      wait: 30000,
    },
  ])("$name keeps the entries and waits at least as long as asked", async ({ error, wait }) => {
    const h = harness({ online: false });
    await h.enqueue("a");
    h.scriptBatch(() => {
      throw error;
    });
    h.outbox.setOnline(true);
    await settle();
    expect(h.outbox.getSnapshot().nextRetryAt).toBe(Date.now() + wait);
    expect((await h.storage.pending(10))[0]?.attempts).toBe(1);

    h.scriptBatch((m) => m.map(applied));
    await vi.advanceTimersByTimeAsync(wait - 1);
    expect(h.deliveries).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.deliveries).toHaveLength(2);
    expect(h.outbox.getSnapshot().pending).toBe(0);
  });

  it("backs off further with each consecutive failure", async () => {
    const h = harness();
    h.scriptBatch(() => {
      throw new ApiError({ status: 503, code: "service_unavailable" });
    });
    await h.enqueue("a");
    await settle();
    const waits: number[] = [];
    for (let round = 0; round < 3; round += 1) {
      const wait = must(h.outbox.getSnapshot().nextRetryAt) - Date.now();
      waits.push(wait);
      await vi.advanceTimersByTimeAsync(wait);
    }
    expect(waits).toEqual([1000, 2000, 4000]);
  });

  it("going online cancels a scheduled wait and delivers at once", async () => {
    const h = harness();
    h.scriptBatch(() => {
      throw new ApiError({ status: 0, code: "network_error" });
    });
    await h.enqueue("a");
    await settle();
    expect(h.outbox.getSnapshot().nextRetryAt).not.toBeNull();

    h.outbox.setOnline(false);
    expect(connectionState(h.outbox.getSnapshot())).toBe("offline");
    h.scriptBatch((m) => m.map(applied));
    h.outbox.setOnline(true);
    await settle();
    expect(h.deliveries).toHaveLength(2);
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, nextRetryAt: null });
  });

  it.each([401, 419])(
    "%i pauses the queue until sign-in without counting an attempt",
    async (status) => {
      const h = harness();
      h.scriptBatch(() => {
        throw new ApiError({ status, code: "unauthenticated" });
      });
      await h.enqueue("a");
      await settle();
      expect(h.outbox.getSnapshot()).toMatchObject({
        authRequired: true,
        pending: 1,
        nextRetryAt: null,
      });
      expect(connectionState(h.outbox.getSnapshot())).toBe("error");
      expect((await h.storage.pending(1))[0]?.attempts).toBe(0);

      await h.enqueue("b");
      await settle();
      expect(h.deliveries).toHaveLength(1);

      h.scriptBatch((m) => m.map(applied));
      await h.outbox.resumeAfterAuth();
      expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["a", "b"] });
    },
  );
});

describe("answers that go wrong", () => {
  it.each([
    {
      name: "a batch answer without a result list waits and tries again, counting no attempt",
      settings: {},
      script: (calls: number) => (calls === 1 ? { data: "no list" } : undefined),
      wait: 0,
      after: 1000,
      attempts: 0,
    },
    {
      name: "a 413 sends the same entries again in halves, refusing none",
      settings: {},
      script: (calls: number, m: WireMutation[]) =>
        calls === 1 && m.length > 2 ? new ApiError({ status: 413, code: "http_error" }) : undefined,
      wait: 0,
      after: 0,
      attempts: 0,
    },
    {
      name: "two 419s in a row with the account still answering back off instead of pausing",
      settings: { checkSession: () => Promise.resolve("resume" as const) },
      script: (calls: number) =>
        calls === 1 ? new ApiError({ status: 419, code: "csrf_token_mismatch" }) : undefined,
      wait: 0,
      after: 1000,
      attempts: 0,
    },
    {
      name: "a request that never answers is given up after the timeout and tried again",
      settings: { requestTimeoutMs: 30_000 },
      script: (calls: number) => (calls === 1 ? "hang" : undefined),
      wait: 30_000,
      after: 1000,
      attempts: 1,
    },
  ])("$name", async ({ settings, script, wait, after, attempts }) => {
    const h = harness({ online: false, ...settings });
    await h.enqueue("a");
    await h.enqueue("b");
    await h.enqueue("c");
    let calls = 0;
    h.scriptBatch((m) => {
      calls += 1;
      const planned = script(calls, m);
      if (planned === "hang") return new Promise<DeliveryResult[]>(() => {});
      if (planned instanceof ApiError) throw planned;
      if (planned !== undefined) return planned as unknown as DeliveryResult[];
      return m.map(applied);
    });
    h.outbox.setOnline(true);
    await settle();
    await vi.advanceTimersByTimeAsync(wait);
    if (after > 0) {
      expect(h.outbox.getSnapshot()).toMatchObject({ pending: 3, authRequired: false });
      expect(h.rejected).toEqual([]);
      expect((await h.storage.pending(10)).map((e) => e.attempts)).toEqual([
        attempts,
        attempts,
        attempts,
      ]);
      await vi.advanceTimersByTimeAsync(after);
    }
    expect(h.rejected).toEqual([]);
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, authRequired: false });
    expect(h.deliveries.flatMap((d) => (d.kind === "batch" ? d.ids : [d.id])).slice(-3)).toEqual([
      "a",
      "b",
      "c",
    ]);
  });

  it("a 419 after which the account no longer answers asks for a sign-in", async () => {
    const h = harness({ checkSession: () => Promise.resolve("signed-out" as const) });
    h.scriptBatch(() => {
      throw new ApiError({ status: 419, code: "csrf_token_mismatch" });
    });
    await h.enqueue("a");
    await settle();
    expect(h.outbox.getSnapshot()).toMatchObject({ authRequired: true, nextRetryAt: null });
  });

  it("a 413 for a single entry refuses that entry and goes on", async () => {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("b");
    h.scriptBatch((m) => {
      if (m.some((x) => x.mutation_id === "a")) {
        throw new ApiError({ status: 413, code: "http_error" });
      }
      return m.map(applied);
    });
    h.outbox.setOnline(true);
    await settle();
    expect(h.rejected.map((e) => [e.mutation_id, e.error?.status])).toEqual([["a", 413]]);
    expect(h.outbox.getSnapshot().pending).toBe(0);
  });

  it("a reset while a delivery is out neither toasts nor pauses for the account that left", async () => {
    const h = harness();
    let answer!: (results: DeliveryResult[]) => void;
    let fail!: (error: unknown) => void;
    h.scriptBatch(
      () =>
        new Promise<DeliveryResult[]>((resolve, reject) => {
          answer = resolve;
          fail = reject;
        }),
    );
    await h.enqueue("a");
    await settle();
    await h.outbox.reset();
    fail(new ApiError({ status: 401, code: "unauthenticated" }));
    await settle();
    expect(h.outbox.getSnapshot()).toMatchObject({ authRequired: false, pending: 0 });

    await h.enqueue("b");
    await settle();
    await h.outbox.reset();
    answer([
      { mutation_id: "b", outcome: "rejected", status: 422, body: { code: "validation_failed" } },
    ]);
    await settle();
    expect(h.rejected).toEqual([]);
    expect(h.outbox.getSnapshot().failed).toEqual([]);
  });
});

describe("accounts on one device", () => {
  it("keeps one account's queue from another and sends it when its owner signs in again", async () => {
    const h = harness();
    h.scriptBatch(() => {
      throw new ApiError({ status: 401, code: "unauthenticated" });
    });
    await h.enqueue("ada-1");
    await settle();
    expect(h.outbox.getSnapshot().authRequired).toBe(true);
    // The 401 empties the cached account: nothing goes out for nobody.
    h.outbox.setOwner(null);
    await h.enqueue("ada-2");

    h.scriptBatch((m) => m.map(applied));
    h.outbox.setOwner("bea");
    await h.outbox.resumeAfterAuth();
    await settle();
    expect(h.deliveries).toEqual([{ kind: "batch", ids: ["ada-1"] }]);
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, failed: [], others: 2 });
    expect(connectionState(h.outbox.getSnapshot())).toBe("online");

    // Bea's own changes go out; Ada's stay.
    await h.enqueue("bea-1");
    await settle();
    expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["bea-1"] });

    h.outbox.setOwner("ada");
    await settle();
    expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["ada-1", "ada-2"] });
    expect(h.outbox.getSnapshot()).toMatchObject({ pending: 0, others: 0 });
  });

  it("holds a delivery while the origin's session belongs to someone else or is changing", async () => {
    let session: string | null | undefined = null;
    const h = harness({ online: false, sessionOwner: () => session });
    await h.enqueue("a");
    h.outbox.setOnline(true);
    await settle();
    session = "bea";
    await h.outbox.flush();
    expect(h.deliveries).toEqual([]);
    session = "ada";
    await h.outbox.flush();
    expect(h.deliveries).toEqual([{ kind: "batch", ids: ["a"] }]);
  });
});

describe("failed entries", () => {
  async function withTwoFailed() {
    const h = harness({ online: false });
    await h.enqueue("a");
    await h.enqueue("b");
    h.scriptBatch((m) =>
      m.map((x) => ({ mutation_id: x.mutation_id, outcome: "rejected", status: 409 })),
    );
    h.outbox.setOnline(true);
    await settle();
    h.scriptBatch((m) => m.map(applied));
    return h;
  }

  it("retries one failed entry under a new id so the service does not answer from memory", async () => {
    const h = await withTwoFailed();
    const [first, second] = h.outbox.getSnapshot().failed;
    await h.outbox.retryFailed(must(first).seq);
    await settle();
    expect(h.deliveries.at(-1)).toEqual({ kind: "batch", ids: ["id-1"] });
    expect(h.outbox.getSnapshot().failed.map((e) => e.seq)).toEqual([must(second).seq]);
  });

  it("dismisses one or all failed entries", async () => {
    const h = await withTwoFailed();
    await h.outbox.dismissFailed(must(h.outbox.getSnapshot().failed[0]).seq);
    expect(h.outbox.getSnapshot().failed.map((e) => e.mutation_id)).toEqual(["b"]);
    await h.outbox.dismissFailed();
    expect(h.outbox.getSnapshot().failed).toEqual([]);
    expect(connectionState(h.outbox.getSnapshot())).toBe("online");
  });

  it("reset forgets the queue, the wait and the pause", async () => {
    const h = harness();
    h.scriptBatch(() => {
      throw new ApiError({ status: 0, code: "network_error" });
    });
    await h.enqueue("a");
    await settle();
    await h.outbox.reset();
    expect(h.outbox.getSnapshot()).toMatchObject({
      pending: 0,
      failed: [],
      nextRetryAt: null,
      authRequired: false,
      lastSyncedAt: null,
    });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.deliveries).toHaveLength(1);
  });
});

describe("submitMutation", () => {
  async function submitFor(h: ReturnType<typeof harness>, sendNow: () => Promise<unknown>) {
    await h.outbox.start();
    const noted: unknown[] = [];
    let pulls = 0;
    const submit = createSubmitMutation({
      outbox: h.outbox,
      sendNow,
      noteVersions: (value) => noted.push(value),
      pullAfterPush: () => void (pulls += 1),
      newId: () => "fresh",
    });
    return { submit, noted, pulls: () => pulls };
  }
  const input = {
    method: "PUT" as const,
    path: "/todo/todos/x",
    body: { title: "x" },
    label: "To-do list",
  };

  it("sends at once when nothing waits, notes the answer and pulls", async () => {
    const h = harness();
    const answer = { data: { id: "x", updated_at: "2026-12-01T09:00:00Z" } };
    const s = await submitFor(h, () => Promise.resolve(answer));
    await expect(s.submit(input)).resolves.toEqual({ queued: false, data: answer });
    expect(s.noted).toEqual([answer]);
    expect(s.pulls()).toBe(1);
  });

  it("queues until the outbox has read what is already waiting", async () => {
    const h = harness();
    const sendNow = vi.fn(() => Promise.resolve({}));
    const submit = createSubmitMutation({
      outbox: h.outbox,
      sendNow,
      noteVersions: () => undefined,
      pullAfterPush: () => undefined,
      newId: () => "fresh",
    });
    await expect(submit(input)).resolves.toEqual({ queued: true });
    expect(sendNow).not.toHaveBeenCalled();
  });

  it("queues behind a waiting entry instead of overtaking it", async () => {
    const h = harness();
    h.scriptBatch(() => {
      throw new ApiError({ status: 0, code: "network_error" });
    });
    await h.enqueue("first");
    await settle();
    const sendNow = vi.fn(() => Promise.resolve({}));
    const s = await submitFor(h, sendNow);
    await expect(s.submit(input)).resolves.toEqual({ queued: true });
    expect(sendNow).not.toHaveBeenCalled();
    expect((await h.storage.pending(10)).map((e) => e.mutation_id)).toEqual(["first", "fresh"]);
  });

  it.each([
    { error: new ApiError({ status: 0, code: "network_error" }), queued: true },
    { error: new ApiError({ status: 503, code: "service_unavailable" }), queued: true },
    { error: new ApiError({ status: 422, code: "validation_failed" }), queued: false },
    { error: new ApiError({ status: 401, code: "unauthenticated" }), queued: false },
  ])("a $error.status failure of the direct send queues: $queued", async ({ error, queued }) => {
    const h = harness({ online: false });
    h.outbox.setOnline(true);
    const s = await submitFor(h, () => Promise.reject(error));
    const outcome = s.submit({ ...input, mutationId: "mine" });
    if (queued) {
      await expect(outcome).resolves.toEqual({ queued: true });
      await settle();
      // The queue delivers it under the same id: the service applies it once at most.
      expect(h.deliveries).toEqual([{ kind: "batch", ids: ["mine"] }]);
    } else {
      await expect(outcome).rejects.toBe(error);
      expect(await h.storage.countPending()).toBe(0);
    }
  });
});

describe("windows that share the queue", () => {
  /** Two windows' outboxes over one storage; the first one's own sends all fail. */
  function twoWindows() {
    const storage = createMemoryStorage();
    const delivered: string[] = [];
    const unreachable = async (): Promise<never> => {
      throw new ApiError({ status: 0, code: "network_error" });
    };
    const main = createOutbox({
      storage,
      owner: "ada",
      random: () => 0,
      send: async (mutations) => {
        delivered.push(...mutations.map((m) => m.mutation_id));
        return mutations.map(applied);
      },
      sendDirect: async (mutation) => applied(mutation),
    });
    const capture = createOutbox({
      storage,
      owner: "ada",
      random: () => 0,
      send: unreachable,
      sendDirect: unreachable,
      // What the page wires to a local-storage signal.
      onEnqueued: () => void main.pickUp(),
    });
    return { storage, main, capture, delivered };
  }

  it("a window that never lost its network delivers what another window queued", async () => {
    const w = twoWindows();
    await w.main.start();
    await w.capture.start();
    await w.capture.enqueue({
      mutationId: "caught",
      method: "PUT",
      path: "/pocket/items/1",
      body: { text: "a thought" },
      label: "Quill's Pocket",
    });
    await settle();
    expect(w.delivered).toEqual(["caught"]);
    expect(await w.storage.countAll()).toBe(0);
    expect(w.main.getSnapshot().pending).toBe(0);
  });

  it("a queued write is in storage before it answers, and is never sent on the spot", async () => {
    const w = twoWindows();
    await w.capture.start();
    const queue = createQueueMutation(w.capture);
    await expect(
      queue({ method: "PUT", path: "/pocket/items/2", body: { text: "x" }, label: "Pocket" }),
    ).resolves.toEqual({ queued: true });
    expect(await w.storage.countPending()).toBe(1);
  });
});

describe("rules", () => {
  it.each([
    [1, 0, 1000],
    [1, 0.5, 1500],
    [3, 0, 4000],
    [9, 0, 150000],
    [20, 0.999, 299850],
  ])("backoff for attempt %i with random %f is %i ms", (attempt, random, delay) => {
    expect(backoffDelay(attempt, random)).toBe(delay);
  });

  const base: OutboxSnapshot = {
    online: true,
    pending: 0,
    failed: [],
    syncing: false,
    lastSyncedAt: null,
    nextRetryAt: null,
    authRequired: false,
    ready: true,
    others: 0,
  };
  it.each([
    [{ online: false, pending: 3, authRequired: true }, "offline"],
    [{ authRequired: true }, "error"],
    [{ failed: [{} as OutboxEntry], pending: 2 }, "error"],
    [{ pending: 2, syncing: true }, "syncing"],
    [{ pending: 2 }, "pending"],
    [{ syncing: true }, "online"],
  ] as const)("connection state of %o is %s", (changes, state) => {
    expect(connectionState({ ...base, ...changes } as OutboxSnapshot)).toBe(state);
  });

  it.each([
    ["/todo/todos/1", true],
    ["todo", true],
    ["/api/v1/finance/transactions", true],
    ["//study-log/x", true],
    ["/me", false],
    ["/todos", false],
    ["/studying", false],
    ["/auth/logout", false],
  ])("%s can go in a batch: %s", (path, expected) => {
    expect(canBatchPath(path)).toBe(expected);
  });
});
