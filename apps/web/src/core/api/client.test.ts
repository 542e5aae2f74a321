// @vitest-environment node
// The client over real HTTP against a small local service that speaks the
// same contract: CSRF cookie, problem details, retry-after, odd answers.
import { createServer } from "node:http";
import type { IncomingMessage, Server, ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { buildUrl, createApiClient } from "./client";
import type { ApiAuth, ApiClientOptions } from "./client";
import { createCookieJar } from "./cookieJar.testing";
import type { ApiError } from "./errors";
import { isApiError } from "./errors";

interface Seen {
  method: string;
  url: string;
  headers: IncomingMessage["headers"];
  body: string;
}

interface Scripted {
  status: number;
  headers?: Record<string, string>;
  body?: string;
}

// What the local service knows and saw.
let csrfToken = "tok+1/=";
let csrfRequests = 0;
let alwaysStale = false;
let seen: Seen[] = [];
let script: Scripted[] = [];
const held: ServerResponse[] = [];

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve) => {
    let text = "";
    request.setEncoding("utf8");
    request.on("data", (chunk: string) => (text += chunk));
    request.on("end", () => resolve(text));
  });
}

function cookieOf(request: IncomingMessage, name: string): string | undefined {
  for (const piece of (request.headers.cookie ?? "").split(";")) {
    const [key, ...rest] = piece.trim().split("=");
    if (key === name) return decodeURIComponent(rest.join("="));
  }
  return undefined;
}

async function handle(request: IncomingMessage, response: ServerResponse) {
  const body = await readBody(request);
  const url = request.url ?? "/";
  if (url === "/sanctum/csrf-cookie") {
    csrfRequests += 1;
    csrfToken = `tok+${csrfRequests}/=`;
    response.writeHead(204, {
      "set-cookie": `XSRF-TOKEN=${encodeURIComponent(csrfToken)}; Path=/`,
    });
    response.end();
    return;
  }
  seen.push({ method: request.method ?? "", url, headers: request.headers, body });
  const write = request.method !== "GET";
  if (url.startsWith("/api/v1/csrf-guarded") && write) {
    const header = request.headers["x-xsrf-token"];
    if (alwaysStale || header !== csrfToken || cookieOf(request, "XSRF-TOKEN") !== csrfToken) {
      response.writeHead(419, { "content-type": "application/json" });
      response.end(JSON.stringify({ message: "CSRF token mismatch." }));
      return;
    }
  }
  if (url.startsWith("/api/v1/hold")) {
    held.push(response);
    return;
  }
  const next = script.shift() ?? {
    status: 200,
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ data: { ok: true } }),
  };
  response.writeHead(next.status, next.headers ?? {});
  response.end(next.body ?? "");
}

let server: Server;
let baseUrl = "";

beforeAll(async () => {
  server = createServer((request, response) => void handle(request, response));
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  for (const response of held) response.destroy();
  await new Promise((resolve) => server.close(resolve));
});

beforeEach(() => {
  csrfToken = "unset";
  csrfRequests = 0;
  alwaysStale = false;
  seen = [];
  script = [];
});

function client(auth: ApiAuth = { kind: "cookie" }, extra: Partial<ApiClientOptions> = {}) {
  const jar = createCookieJar();
  const api = createApiClient({
    baseUrl,
    auth,
    fetch: jar.transport,
    readCookie: jar.readCookie,
    ...extra,
  });
  return { api, jar };
}

function bearer(token: string | null): ApiAuth {
  return {
    kind: "bearer",
    tokens: { get: () => Promise.resolve(token), set: () => undefined, clear: () => undefined },
  };
}

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  if (!isApiError(error)) throw new Error(`expected an ApiError, got ${String(error)}`);
  return error;
}

describe("addresses", () => {
  it.each([
    ["/todo", undefined, false, "https://s.test/api/v1/todo"],
    ["/sanctum/csrf-cookie", undefined, true, "https://s.test/sanctum/csrf-cookie"],
    [
      "/habit-entries",
      { from: "2026-01-01", limit: 200, cursor: null, done: false, x: undefined },
      false,
      "https://s.test/api/v1/habit-entries?from=2026-01-01&limit=200&done=false",
    ],
    ["/search?q=a&page=2", { q: "b c" }, false, "https://s.test/api/v1/search?q=b+c&page=2"],
  ])("%s with %j", (path, query, unversioned, expected) => {
    expect(buildUrl("https://s.test", path, query, unversioned)).toBe(expected);
  });
});

describe("requests", () => {
  it("sends the headers in order, later ones replacing the caller's", async () => {
    const { api } = client(bearer("t-1"), { getLocale: () => "de" });
    await api.put(
      "/todo/todos/7",
      { title: "Tea" },
      {
        headers: { Accept: "text/plain", "Content-Type": "text/plain", "X-Trace": "on" },
        idempotencyKey: "m-7",
        query: { view: "today" },
      },
    );
    const [request] = seen;
    expect(request?.method).toBe("PUT");
    expect(request?.url).toBe("/api/v1/todo/todos/7?view=today");
    expect(request?.body).toBe('{"title":"Tea"}');
    expect(request?.headers).toMatchObject({
      accept: "text/plain",
      "x-requested-with": "XMLHttpRequest",
      "x-trace": "on",
      "accept-language": "de",
      "content-type": "application/json",
      "idempotency-key": "m-7",
      authorization: "Bearer t-1",
    });
  });

  it("sends no body and no content type without a body, and null as a body", async () => {
    const { api } = client(bearer(null));
    await api.delete("/todo/todos/7");
    await api.post("/sync/mutations", null);
    expect(seen[0]?.body).toBe("");
    expect(seen[0]?.headers["content-type"]).toBeUndefined();
    expect(seen[0]?.headers.authorization).toBeUndefined();
    expect(seen[1]?.body).toBe("null");
  });

  it.each([
    [
      { status: 200, headers: { "content-type": "application/json" }, body: '{"data":[1]}' },
      { data: [1] },
    ],
    [{ status: 204 }, undefined],
    [{ status: 205 }, undefined],
    [{ status: 200, headers: { "content-type": "text/html" }, body: "" }, undefined],
    [{ status: 200, headers: { "content-type": "text/plain" }, body: "  \n" }, undefined],
    [{ status: 201, headers: { "content-type": "application/json" }, body: "" }, undefined],
  ])("decodes %j", async (answer, expected) => {
    script = [answer];
    const { api } = client(bearer(null));
    expect(await api.get("/anything")).toEqual(expected);
  });

  it.each([
    [{ status: 200, headers: { "content-type": "text/plain" }, body: "hello" }, false],
    [{ status: 200, headers: { "content-type": "application/json" }, body: "{oops" }, true],
  ])("refuses an answer it cannot read: %j", async (answer, withCause) => {
    script = [answer];
    const { api } = client(bearer(null));
    const error = await failure(api.get("/anything"));
    expect(error).toMatchObject({ status: 200, code: "unexpected_response" });
    expect(error.cause instanceof SyntaxError).toBe(withCause);
  });
});

describe("errors from answers", () => {
  const problem = (status: number, body: unknown, headers: Record<string, string> = {}) => ({
    status,
    headers: { "content-type": "application/problem+json", ...headers },
    body: JSON.stringify(body),
  });

  it("keeps a known code and maps an unknown one by status, with every problem field", async () => {
    script = [
      problem(422, { code: "todo_deleted", title: "Gone" }),
      problem(422, {
        code: "name_too_cute",
        title: "The given data was invalid.",
        detail: "Name: too cute.",
        errors: { name: ["Too cute."] },
      }),
    ];
    const { api } = client(bearer(null));
    expect(await failure(api.put("/todo/todos/1", {}))).toMatchObject({
      status: 422,
      code: "todo_deleted",
      rawCode: "todo_deleted",
      title: "Gone",
    });
    const error = await failure(api.put("/todo/todos/1", {}));
    expect(error).toMatchObject({
      status: 422,
      code: "validation_failed",
      rawCode: "name_too_cute",
      title: "The given data was invalid.",
      detail: "Name: too cute.",
      fieldErrors: { name: ["Too cute."] },
    });
    expect(error.problem?.code).toBe("name_too_cute");
    expect(error.isClientError).toBe(true);
  });

  it.each([
    ["0", 0],
    ["30", 30],
    ["Thu, 01 Jan 2026 00:00:00 GMT", 0],
  ])("reads retry-after %j", async (header, seconds) => {
    script = [problem(429, { code: "rate_limited" }, { "retry-after": header })];
    const { api } = client(bearer(null));
    const error = await failure(api.post("/auth/login", {}));
    expect(error).toMatchObject({ status: 429, code: "rate_limited", retryAfter: seconds });
    expect(error.isRetryable).toBe(true);
  });

  it("reads a retry-after date in the future as the seconds until then", async () => {
    const inTwoMinutes = new Date(Date.now() + 120_000).toUTCString();
    script = [problem(503, {}, { "retry-after": inTwoMinutes })];
    const { api } = client(bearer(null));
    const error = await failure(api.get("/me"));
    expect(error.code).toBe("service_unavailable");
    expect(error.retryAfter).toBeGreaterThan(100);
    expect(error.retryAfter).toBeLessThanOrEqual(120);
  });

  it("keeps no field errors when errors is a list of numbers", async () => {
    script = [problem(422, { code: "validation_failed", errors: [1, 2, 3] })];
    const { api } = client(bearer(null));
    const error = await failure(api.post("/auth/register", {}));
    expect(error.fieldErrors).toEqual({});
  });

  it("tells the unauthenticated listener about every 401 before failing", async () => {
    const onUnauthenticated = vi.fn();
    script = [problem(401, { message: "Unauthenticated." }), problem(401, {})];
    const { api } = client(bearer("old"), { onUnauthenticated });
    const first = await failure(api.get("/me"));
    await failure(api.get("/me"));
    expect(first).toMatchObject({
      status: 401,
      code: "unauthenticated",
      title: "Unauthenticated.",
    });
    expect(onUnauthenticated).toHaveBeenCalledTimes(2);
    expect(onUnauthenticated).toHaveBeenCalledWith(first);
  });
});

describe("transport failures", () => {
  it("turns an abort into aborted with status 0, which may be retried", async () => {
    const { api } = client(bearer(null));
    const controller = new AbortController();
    const pending = api.get("/hold", { signal: controller.signal });
    await vi.waitFor(() => expect(held.length).toBeGreaterThan(0));
    controller.abort();
    const error = await failure(pending);
    expect(error).toMatchObject({ status: 0, code: "aborted" });
    expect(error.isRetryable).toBe(true);
    expect(error.cause).toBeDefined();
  });

  it("turns an unreachable service into network_error with the cause", async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, "127.0.0.1", resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    const api = createApiClient({ baseUrl: `http://127.0.0.1:${port}`, auth: bearer(null) });
    const error = await failure(api.get("/me"));
    expect(error).toMatchObject({ status: 0, code: "network_error", isNetworkError: true });
    expect(error.cause).toBeInstanceOf(Error);
  });
});

describe("cookie mode", () => {
  it("fetches one CSRF cookie for concurrent writes and sends its decoded value", async () => {
    const { api } = client();
    await api.get("/csrf-guarded/list");
    expect(csrfRequests).toBe(0);
    await Promise.all([
      api.post("/csrf-guarded/a", { n: 1 }),
      api.patch("/csrf-guarded/b", { n: 2 }),
      api.delete("/csrf-guarded/c"),
    ]);
    expect(csrfRequests).toBe(1);
    const writes = seen.filter((request) => request.method !== "GET");
    expect(writes.map((request) => request.headers["x-xsrf-token"])).toEqual([
      "tok+1/=",
      "tok+1/=",
      "tok+1/=",
    ]);
    expect(seen[0]?.headers["x-xsrf-token"]).toBeUndefined();
  });

  it("repeats a write once with a fresh token after 419", async () => {
    const { api, jar } = client();
    await api.ensureCsrf();
    csrfToken = "rotated on the service";
    await api.put("/csrf-guarded/x", { n: 1 });
    expect(csrfRequests).toBe(2);
    expect(seen.map((request) => request.headers["x-xsrf-token"])).toEqual(["tok+1/=", "tok+2/="]);
    expect(jar.readCookie("XSRF-TOKEN")).toBe("tok+2/=");
  });

  it("gives up after the second 419", async () => {
    alwaysStale = true;
    const { api } = client();
    const error = await failure(api.post("/csrf-guarded/x", {}));
    expect(error).toMatchObject({ status: 419, code: "csrf_token_mismatch" });
    expect(seen).toHaveLength(2);
  });

  it("fails with the answer's error when the CSRF cookie cannot be had", async () => {
    script = [{ status: 503 }];
    const api = createApiClient({
      baseUrl: `${baseUrl}/missing`,
      auth: { kind: "cookie" },
      readCookie: () => undefined,
    });
    expect(await failure(api.ensureCsrf())).toMatchObject({
      status: 503,
      code: "service_unavailable",
    });
    expect(seen[0]?.url).toBe("/missing/sanctum/csrf-cookie");
  });
});

describe("bearer mode", () => {
  it("never asks for CSRF, sends no cookies and does not repeat a 419", async () => {
    const { api, jar } = client(bearer("t-9"));
    jar.cookies.set("XSRF-TOKEN", "left-over");
    jar.cookies.set("session", "abc");
    await api.ensureCsrf(true);
    const error = await failure(api.post("/csrf-guarded/x", {}));
    expect(error.code).toBe("csrf_token_mismatch");
    expect(csrfRequests).toBe(0);
    expect(seen).toHaveLength(1);
    expect(seen[0]?.headers.cookie).toBeUndefined();
    expect(seen[0]?.headers["x-xsrf-token"]).toBeUndefined();
    expect(seen[0]?.headers.authorization).toBe("Bearer t-9");
  });
});
