// The web app's service client against the real service: cookie sign-in with
// its CSRF token, bearer sign-in without cookies, and the service's problems
// turned into ApiErrors.
import { expect, test } from "@playwright/test";
import { createApiClient } from "../apps/web/src/core/api/client";
import type { ApiAuth } from "../apps/web/src/core/api/client";
import { createCookieJar } from "../apps/web/src/core/api/cookieJar.testing";
import { isApiError } from "../apps/web/src/core/api/errors";
import type { ApiError } from "../apps/web/src/core/api/errors";
import { password, registration } from "./support/account";
import { uniqueEmail } from "./support/mail";

const baseUrl = "http://127.0.0.1:8797";

interface Me {
  data: { email: string; timezone: string; locale: string };
}

function cookieClient() {
  const jar = createCookieJar();
  const api = createApiClient({
    baseUrl,
    auth: { kind: "cookie" },
    getLocale: () => "en",
    fetch: jar.transport,
    readCookie: jar.readCookie,
  });
  return { api, jar };
}

function bearerClient(token: string | null, onUnauthenticated?: (error: ApiError) => void) {
  const jar = createCookieJar();
  let stored = token;
  const auth: ApiAuth = {
    kind: "bearer",
    tokens: {
      get: () => Promise.resolve(stored),
      set: (next) => void (stored = next),
      clear: () => void (stored = null),
    },
  };
  return { api: createApiClient({ baseUrl, auth, fetch: jar.transport, onUnauthenticated }), jar };
}

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  if (!isApiError(error)) throw new Error(`expected an ApiError, got ${String(error)}`);
  return error;
}

test("cookie mode signs up with a CSRF token and renews a stale one once", async () => {
  const { api, jar } = cookieClient();
  const email = uniqueEmail("cookie");
  await api.post("/auth/register", registration(email));
  expect(jar.sent[0]?.url).toBe(`${baseUrl}/sanctum/csrf-cookie`);
  expect(jar.readCookie("XSRF-TOKEN")).toBeTruthy();

  const me = await api.get<Me>("/me");
  expect(me?.data.email).toBe(email);

  // A token the service no longer accepts: the write is answered 419 and
  // repeated once with a fresh one.
  jar.cookies.set("XSRF-TOKEN", "stale");
  const before = jar.sent.length;
  const patched = await api.patch<Me>("/me", { timezone: "Asia/Tokyo" });
  expect(patched?.data.timezone).toBe("Asia/Tokyo");
  expect(jar.sent.slice(before).map((request) => request.url)).toEqual([
    `${baseUrl}/api/v1/me`,
    `${baseUrl}/sanctum/csrf-cookie`,
    `${baseUrl}/api/v1/me`,
  ]);

  const again = await failure(api.post("/auth/register", registration(email)));
  expect(again.status).toBe(422);
  expect(again.fieldErrors.email?.length).toBeGreaterThan(0);
});

test("bearer mode signs in with a token, sends no cookies and never asks for CSRF", async () => {
  const email = uniqueEmail("bearer");
  await cookieClient().api.post("/auth/register", registration(email));

  const signIn = bearerClient(null);
  const issued = await signIn.api.post<{ data: { token: string } }>("/auth/token", {
    email,
    password,
    device_name: "Quillmoor desktop · e2e",
  });
  const token = issued?.data.token;
  expect(token).toBeTruthy();

  const { api, jar } = bearerClient(token ?? null);
  const patched = await api.patch<Me>("/me", { locale: "de" });
  expect(patched?.data.locale).toBe("de");
  expect(jar.sent.every((request) => !request.url.includes("/sanctum/"))).toBe(true);
  expect(jar.sent.every((request) => !request.headers.has("cookie"))).toBe(true);

  const unauthenticated: ApiError[] = [];
  const stranger = bearerClient("not-a-token", (error) => unauthenticated.push(error));
  const error = await failure(stranger.api.get("/me"));
  expect(error).toMatchObject({ status: 401, code: "unauthenticated" });
  expect(unauthenticated).toEqual([error]);
});
