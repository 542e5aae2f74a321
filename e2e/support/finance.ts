// Reading and writing the planner's records straight through the service, and
// the planner's dialog controls, for the budget planner's browser tests.
import { expect, type BrowserContext, type Locator, type Page } from "@playwright/test";

export async function read<T>(context: BrowserContext, path: string): Promise<T> {
  const answer = await context.request.get(`/api/v1${path}`);
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: T }).data;
}

/** A PUT with the page's session, as the app would send it. */
export async function serviceWrite(context: BrowserContext, path: string, body: unknown) {
  const token = (await context.cookies()).find((cookie) => cookie.name === "XSRF-TOKEN")?.value;
  const answer = await context.request.fetch(`/api/v1${path}`, {
    method: "PUT",
    headers: {
      "X-Requested-With": "XMLHttpRequest",
      ...(token ? { "X-XSRF-TOKEN": decodeURIComponent(token) } : {}),
    },
    data: body,
  });
  expect(answer.ok(), await answer.text()).toBe(true);
}

export const editor = (page: Page) => page.getByRole("dialog");

export async function choose(page: Page, scope: Page | Locator, label: string, option: string) {
  await scope.getByRole("combobox", { name: label }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

export async function openPlanner(page: Page, section: string, heading: string) {
  await page.goto(`/tools/budget-planner/${section}`);
  await expect(page.getByRole("heading", { level: 1, name: heading })).toBeVisible({
    timeout: 20_000,
  });
}
