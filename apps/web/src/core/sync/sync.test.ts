import { must } from "../outbox/must.testing";
import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { isApiError } from "../api/errors";
import type { WireMutation } from "../outbox/types";
import { outbox, sendBatch, sendDirect, startSync } from "./sync";

const mutation: WireMutation = {
  mutation_id: "0190a1b2-c3d4-7e5f-8a9b-abcdef012345",
  method: "PATCH",
  path: "/me",
  body: { timezone: "Mars/Olympus" },
  client_time: "2026-12-01T09:00:00.000Z",
};

function answer(status: number, body?: unknown, headers: Record<string, string> = {}) {
  return new Response(body === undefined ? null : JSON.stringify(body), {
    status,
    headers: { "content-type": "application/json", ...headers },
  });
}

let requests: Request[] = [];

function serve(response: () => Response) {
  vi.stubGlobal(
    "fetch",
    vi.fn((input: string, init: RequestInit) => {
      requests.push(new Request(input, init));
      return Promise.resolve(response());
    }),
  );
}

beforeEach(() => {
  requests = [];
  document.cookie = "XSRF-TOKEN=token";
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("direct delivery", () => {
  it("sends the write with its id as the idempotency key and reports it applied", async () => {
    serve(() => answer(200, { data: { id: "me", updated_at: "2026-12-01T09:00:01Z" } }));
    await expect(sendDirect(mutation)).resolves.toEqual({
      mutation_id: mutation.mutation_id,
      outcome: "applied",
      status: 200,
      body: { data: { id: "me", updated_at: "2026-12-01T09:00:01Z" } },
      replayed: false,
    });
    const [request] = requests;
    expect(request?.method).toBe("PATCH");
    expect(new URL(must(request).url).pathname).toBe("/api/v1/me");
    expect(request?.headers.get("Idempotency-Key")).toBe(mutation.mutation_id);
    await expect(request?.json()).resolves.toEqual(mutation.body);
  });

  it("turns a refusal into a rejected result carrying the problem body", async () => {
    const problem = {
      code: "validation_failed",
      title: "Invalid",
      detail: "Pick a real zone.",
      status: 422,
      errors: { timezone: ["Unknown"] },
      trace: "t1",
    };
    serve(() => answer(422, problem));
    await expect(sendDirect(mutation)).resolves.toMatchObject({
      outcome: "rejected",
      status: 422,
      body: problem,
    });
  });

  it.each([401, 419, 429, 503])("throws a %i on for the queue to decide", async (status) => {
    serve(() => answer(status, { code: "x" }));
    const error = await sendDirect(mutation).catch((reason: unknown) => reason);
    expect(isApiError(error) && error.status).toBe(status);
  });
});

describe("batch delivery", () => {
  it("posts the mutations and yields the results", async () => {
    const results = [
      {
        mutation_id: mutation.mutation_id,
        outcome: "applied",
        status: 200,
        body: null,
        replayed: true,
      },
    ];
    serve(() => answer(200, { data: results }));
    await expect(sendBatch([mutation])).resolves.toEqual(results);
    expect(new URL(must(requests[0]).url).pathname).toBe("/api/v1/sync/mutations");
    await expect(requests[0]?.json()).resolves.toEqual({
      mutations: [mutation],
      answer: "compact",
    });
  });

  it("hands on an answer without a result list for the outbox to try again", async () => {
    serve(() => answer(200, { data: { oops: true } }));
    await expect(sendBatch([mutation])).resolves.toEqual({ oops: true });
  });
});

describe("triggers", () => {
  it("follows the browser's online flag from the first start on, and starts only once", async () => {
    const detach = startSync();
    expect(startSync()).not.toBe(detach);
    window.dispatchEvent(new Event("offline"));
    expect(outbox.getSnapshot().online).toBe(false);
    window.dispatchEvent(new Event("online"));
    expect(outbox.getSnapshot().online).toBe(true);
    await vi.waitFor(() => expect(outbox.getSnapshot().ready).toBe(true));

    detach();
    window.dispatchEvent(new Event("offline"));
    expect(outbox.getSnapshot().online).toBe(true);
  });
});
