// Writes straight to the service as the signed-in browser context, for
// tests that need data the pages would take long to make.
import { randomUUID } from "node:crypto";
import { expect, type BrowserContext } from "@playwright/test";

function csrfHeaders(cookies: { name: string; value: string }[]): Record<string, string> {
  const token = cookies.find((cookie) => cookie.name === "XSRF-TOKEN")?.value;
  return {
    "X-Requested-With": "XMLHttpRequest",
    ...(token ? { "X-XSRF-TOKEN": decodeURIComponent(token) } : {}),
  };
}

/** A write as the app sends it: with the CSRF token of the signed-in context. */
export async function serviceWrite(
  context: BrowserContext,
  method: string,
  path: string,
  body?: unknown,
): Promise<unknown> {
  const answer = await context.request.fetch(`/api/v1${path}`, {
    method,
    headers: csrfHeaders(await context.cookies()),
    ...(body === undefined ? {} : { data: body }),
  });
  expect(answer.ok(), await answer.text()).toBe(true);
  return answer.json();
}

/** Sends writes in batches of the service's largest size, each entry applied in order. */
export async function serviceBatch(
  context: BrowserContext,
  writes: { method: string; path: string; body?: unknown }[],
): Promise<void> {
  for (let start = 0; start < writes.length; start += 100) {
    const mutations = writes.slice(start, start + 100).map((write) => ({
      mutation_id: randomUUID(),
      client_time: new Date().toISOString(),
      body: null,
      ...write,
    }));
    const answer = (await serviceWrite(context, "POST", "/sync/mutations", { mutations })) as {
      data: { outcome: string }[];
    };
    expect(answer.data.map((result) => result.outcome)).toEqual(mutations.map(() => "applied"));
  }
}

/** The little wins of `count` new notes, into whichever jar is current as each arrives. */
export function winNotes(count: number, from = 1) {
  return Array.from({ length: count }, (_, i) => ({
    method: "PUT",
    path: `/wins/memories/${randomUUID()}`,
    body: { text: `Little win ${from + i}` },
  }));
}
