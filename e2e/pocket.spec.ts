// Quill's Pocket in real pages against the real service: lines are caught,
// kept, deleted and sorted into the to-do list and the habit tracker, online
// and offline, and a line caught in the capture window is never lost.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

// Each test registers an account and runs several pages: give them room on a busy machine.
test.describe.configure({ timeout: 120_000 });

interface Item {
  id: string;
  text: string;
  kept_at: string | null;
  created_at: string;
}

async function serviceGet<T>(context: BrowserContext, path: string): Promise<T> {
  const answer = await context.request.get(`/api/v1${path}`);
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: T }).data;
}

const serviceItems = async (context: BrowserContext) =>
  (await serviceGet<{ items: Item[] }>(context, "/pocket")).items;
const serviceTodos = async (context: BrowserContext) =>
  (await serviceGet<{ todos: { title: string; due_date: string | null }[] }>(context, "/todo"))
    .todos;
const serviceHabits = (context: BrowserContext) =>
  serviceGet<{ name: string; waiting_since: string | null }[]>(context, "/habits");

/** A write as the app sends it: with the CSRF token of the signed-in context. */
async function serviceWrite(context: BrowserContext, method: string, path: string, body?: unknown) {
  const token = (await context.cookies()).find((cookie) => cookie.name === "XSRF-TOKEN")?.value;
  const answer = await context.request.fetch(`/api/v1${path}`, {
    method,
    headers: {
      "X-Requested-With": "XMLHttpRequest",
      ...(token ? { "X-XSRF-TOKEN": decodeURIComponent(token) } : {}),
    },
    ...(body === undefined ? {} : { data: body }),
  });
  expect(answer.ok(), await answer.text()).toBe(true);
}

function field(page: Page, name = "Into the pocket") {
  return page.getByRole("textbox", { name });
}

async function jot(page: Page, text: string, name = "Into the pocket") {
  await field(page, name).fill(text);
  await field(page, name).press("Enter");
  await expect(field(page, name)).toHaveValue("");
}

function item(page: Page, text: string) {
  return page.locator(".qm-pocket-item").filter({ hasText: text });
}

function list(page: Page, name: string) {
  return page.getByRole("list", { name, exact: true });
}

async function sortIn(page: Page, text: string, chip: string) {
  await item(page, text).getByRole("button", { name: chip, exact: true }).click();
  await item(page, text).getByRole("button", { name: "Sort in" }).click();
  await expect(item(page, text)).toHaveCount(0);
}

test("catch, keep, release and delete lines on the page", async ({ page, context }) => {
  await registerConfirmed(page, uniqueEmail("pocket"));
  await page.goto("/pocket");
  await expect(page.getByText("Your pocket is empty")).toBeVisible();

  // Spaces alone are no line.
  await field(page).fill("     ");
  await field(page).press("Enter");
  await expect(field(page)).toHaveValue("     ");
  await expect(page.getByText("Your pocket is empty")).toBeVisible();

  await jot(page, "x".repeat(1200));
  await jot(page, "Buy stamps");
  await jot(page, "Ask Mia about the recipe");
  await expect(list(page, "In your pocket").locator(".qm-pocket-item")).toHaveCount(3);
  const stored = await serviceItems(context);
  expect(stored.map((entry) => entry.text.length)).toEqual([24, 10, 1000]);

  // Keeping moves a line to "Kept" with its age unchanged; releasing puts it back in its place.
  const age = await item(page, "Buy stamps").locator("time").getAttribute("datetime");
  await item(page, "Buy stamps").getByRole("button", { name: "Keep" }).click();
  await expect(list(page, "Kept")).toContainText("Buy stamps");
  await expect(list(page, "Kept").getByRole("button", { name: "Don't keep" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect(item(page, "Buy stamps").locator("time")).toHaveAttribute("datetime", age ?? "");
  await page.screenshot({ path: "build/screens/pocket-kept.png" });
  await item(page, "Buy stamps").getByRole("button", { name: "Don't keep" }).click();
  await expect(list(page, "Kept")).toHaveCount(0);
  await expect(list(page, "In your pocket").locator(".qm-pocket-item__text")).toHaveText([
    "Ask Mia about the recipe",
    "Buy stamps",
    "x".repeat(1000),
  ]);

  await item(page, "Ask Mia").getByRole("button", { name: "Delete" }).click();
  await expect(item(page, "Ask Mia")).toHaveCount(0);
  await expect
    .poll(async () => (await serviceItems(context)).map((entry) => entry.text.slice(0, 10)))
    .toEqual(["Buy stamps", "xxxxxxxxxx"]);
  expect((await serviceItems(context))[0]?.created_at).toBe(age);
});

test("sort into the to-do list and the habit tracker, online and offline, with Undo", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("pocket-sort"));
  await page.goto("/pocket");
  await jot(page, "Call the bank");
  await sortIn(page, "Call the bank", "To-do");
  const sorted = page.locator(".qm-toast").filter({ hasText: "Sorted: in your To-do List" });
  await expect(sorted).toBeVisible();
  await expect
    .poll(async () => (await serviceTodos(context)).map((t) => t.title))
    .toEqual(["Call the bank"]);
  expect(await serviceItems(context)).toEqual([]);
  await sorted.getByRole("button", { name: "Undo" }).click();
  await expect(item(page, "Call the bank")).toBeVisible();
  await expect.poll(async () => (await serviceTodos(context)).length).toBe(0);
  await expect.poll(async () => (await serviceItems(context)).length).toBe(1);

  // A long line makes a habit of its first 60 characters.
  const long = `Walk around the lake every single morning before breakfast, whatever the weather`;
  await jot(page, long);
  await sortIn(page, long, "Habit");
  await expect(
    page.getByText("Sorted: in your Habit Tracker, begun today", { exact: true }),
  ).toBeVisible();
  await expect
    .poll(async () => (await serviceHabits(context)).map((h) => h.name))
    .toEqual([long.slice(0, 60).trimEnd()]);

  // Offline: the line leaves at once, Undo brings it back, and the queue delivers both.
  await context.setOffline(true);
  await sortIn(page, "Call the bank", "To-do");
  const offlineSorted = page.locator(".qm-toast").filter({ hasText: "Sorted: in your To-do List" });
  await offlineSorted.getByRole("button", { name: "Undo" }).click();
  await expect(item(page, "Call the bank")).toBeVisible();
  await jot(page, "Stretch after lunch");
  await sortIn(page, "Stretch after lunch", "Habit");
  await context.setOffline(false);
  await expect(page.locator(".qm-sync-indicator")).toHaveCount(0);
  await expect
    .poll(async () => (await serviceHabits(context)).map((h) => h.name).sort())
    .toEqual([long.slice(0, 60).trimEnd(), "Stretch after lunch"].sort());
  expect(await serviceTodos(context)).toEqual([]);
  expect((await serviceItems(context)).map((entry) => entry.text)).toEqual(["Call the bank"]);

  // With the person's own limit of two reached, a new habit waits.
  await serviceWrite(context, "PATCH", "/me", { preferences: { habits_limit: 2 } });
  await page.reload();
  await item(page, "Call the bank").getByRole("button", { name: "Habit", exact: true }).click();
  await expect(
    page.getByText(
      "Your own limit is reached: it waits under “Waiting for you” until a place is free.",
    ),
  ).toBeVisible();
  await expect(page.getByRole("radio", { name: "Begin now" })).toBeDisabled();
  await page.screenshot({ path: "build/screens/pocket-habit-step.png" });
  await item(page, "Call the bank").getByRole("button", { name: "Sort in" }).click();
  await expect(
    page.getByText("Sorted: in your Habit Tracker under “Waiting for you”", { exact: true }),
  ).toBeVisible();
  await expect
    .poll(
      async () =>
        (await serviceHabits(context)).find((h) => h.name === "Call the bank")?.waiting_since,
    )
    .toBeTruthy();
  await page.goto("/tools/habit-tracker");
  await expect(page.getByText("Stretch after lunch").first()).toBeVisible();
});

test("a change the service refuses is reported under the pocket's name", async ({
  page,
  context,
  browser,
}) => {
  const email = uniqueEmail("pocket-refused");
  await registerConfirmed(page, email);
  await page.goto("/pocket");
  await jot(page, "Gone soon");
  const [gone] = await serviceItems(context);

  // Another device deletes the line while this one keeps it offline.
  const elsewhere = await browser.newContext({ baseURL: test.info().project.use.baseURL });
  await elsewhere.addCookies(await context.cookies());
  await context.setOffline(true);
  await serviceWrite(elsewhere, "DELETE", `/pocket/items/${gone?.id}`);
  await elsewhere.close();
  await item(page, "Gone soon").getByRole("button", { name: "Keep" }).click();
  await context.setOffline(false);
  await expect(page.getByText("Could not save: Quill's Pocket", { exact: true })).toBeVisible();
  await expect(item(page, "Gone soon")).toHaveCount(0);
});

test("the capture window sends a line straight into a tool and never loses one", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("pocket-capture"));
  await page.goto("/pocket");
  await expect(page.getByText("Your pocket is empty")).toBeVisible();

  const capture = await context.newPage();
  await capture.goto("/float/capture");
  await expect(field(capture)).toBeFocused();
  await expect(capture.getByText("Enter puts it in the pocket · Esc closes")).toBeVisible();
  await capture.getByRole("combobox", { name: "Where it goes" }).selectOption("To-do List");
  await expect(capture.getByText("Enter puts it right there · Esc closes")).toBeVisible();
  await field(capture).fill("Water the plants");
  await field(capture).press("Enter");
  const caught = capture.getByRole("list", { name: "Caught" });
  await expect(caught).toContainText("Water the plants · in your To-do List");
  await capture.screenshot({ path: "build/screens/pocket-capture.png" });
  await expect
    .poll(async () => (await serviceTodos(context)).map((t) => t.title))
    .toEqual(["Water the plants"]);
  expect(await serviceItems(context)).toEqual([]);

  // Caught offline, the window closed, back online: the main page sends it.
  await capture.getByRole("combobox", { name: "Where it goes" }).selectOption("Quill's Pocket");
  await context.setOffline(true);
  await field(capture).fill("Thought on the train");
  await field(capture).press("Enter");
  await expect(caught).toContainText("Thought on the train");
  await capture.close();
  await context.setOffline(false);
  await expect(item(page, "Thought on the train")).toBeVisible();

  // Only the capture window's requests fail, the network stays up: the main page still sends it.
  const second = await context.newPage();
  await second.goto("/float/capture");
  await expect(field(second)).toBeFocused();
  await second.route("**/api/v1/**", (route) => route.abort("connectionrefused"));
  await field(second).fill("Thought in a hurry");
  await field(second).press("Enter");
  await expect(second.getByRole("list", { name: "Caught" })).toContainText("Thought in a hurry");
  await second.close();
  await expect(item(page, "Thought in a hurry")).toBeVisible();
  await expect
    .poll(async () => (await serviceItems(context)).map((entry) => entry.text))
    .toEqual(["Thought in a hurry", "Thought on the train"]);
});

test("the capture window sends a line straight to the gift list for the chosen person", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("pocket-gift"));
  const maraId = crypto.randomUUID();
  await serviceWrite(context, "PUT", `/gifts/people/${maraId}`, { name: "Mara" });

  const capture = await context.newPage();
  await capture.goto("/float/capture");
  await expect(field(capture)).toBeFocused();
  await capture.getByRole("combobox", { name: "Where it goes" }).selectOption("Gift List");
  const forWhom = capture.getByRole("combobox", { name: "For whom" });
  await expect(forWhom.getByRole("option", { name: "Mara" })).toHaveCount(1);
  await forWhom.selectOption("Mara");
  await field(capture).fill("A blue scarf");
  await field(capture).press("Enter");
  await expect(capture.getByRole("list", { name: "Caught" })).toContainText(
    "A blue scarf · in your Gift List for Mara",
  );
  await expect
    .poll(async () =>
      (
        await serviceGet<{ gifts: { title: string; person_id: string | null; status: string }[] }>(
          context,
          "/gifts",
        )
      ).gifts.map((gift) => [gift.title, gift.person_id, gift.status]),
    )
    .toEqual([["A blue scarf", maraId, "idea"]]);
  expect(await serviceItems(context)).toEqual([]);
});

interface Booking {
  kind: string;
  description: string;
  amount: { amount_cents: number };
  booked_on: string;
}

const serviceBookings = (context: BrowserContext) =>
  serviceGet<Booking[]>(context, "/finance/transactions?limit=200");

async function sortIntoBudget(page: Page, text: string, amount: string, kind = "Expense") {
  await item(page, text).getByRole("button", { name: "Budget", exact: true }).click();
  await item(page, text).getByRole("radio", { name: kind }).click();
  const sortButton = item(page, text).getByRole("button", { name: "Sort in" });
  // An amount that does not read as one cannot be sorted in.
  await item(page, text).getByRole("textbox", { name: "Amount" }).fill("12.5.0");
  await expect(sortButton).toBeDisabled();
  await item(page, text).getByRole("textbox", { name: "Amount" }).fill(amount);
  await sortButton.click();
  await expect(item(page, text)).toHaveCount(0);
}

test("sort into the budget planner online and offline with Undo, and book from the capture window", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("pocket-budget"));
  const today = (await serviceGet<{ today: string }>(context, "/gifts")).today;
  await page.goto("/pocket");
  await jot(page, "Lunch with Ana");
  await sortIntoBudget(page, "Lunch with Ana", "12,50");
  const sorted = page.locator(".qm-toast").filter({ hasText: "Sorted: in your Budget Planner" });
  await expect(sorted).toBeVisible();
  await expect
    .poll(() => serviceBookings(context))
    .toMatchObject([
      {
        kind: "expense",
        description: "Lunch with Ana",
        amount: { amount_cents: 1250 },
        booked_on: today,
      },
    ]);
  expect(await serviceItems(context)).toEqual([]);
  await sorted.getByRole("button", { name: "Undo" }).click();
  await expect(item(page, "Lunch with Ana")).toBeVisible();
  await expect.poll(async () => (await serviceBookings(context)).length).toBe(0);
  await expect.poll(async () => (await serviceItems(context)).length).toBe(1);

  // Offline: Undo queues the delete, and only the booking kept arrives.
  await context.setOffline(true);
  await sortIntoBudget(page, "Lunch with Ana", "12,50");
  await page
    .locator(".qm-toast")
    .filter({ hasText: "Sorted: in your Budget Planner" })
    .getByRole("button", { name: "Undo" })
    .first()
    .click();
  await expect(item(page, "Lunch with Ana")).toBeVisible();
  await jot(page, "Deposit back from the landlord");
  await sortIntoBudget(page, "Deposit back from the landlord", "450", "Income");
  await context.setOffline(false);
  await expect(page.locator(".qm-sync-indicator")).toHaveCount(0, { timeout: 30_000 });
  await expect
    .poll(async () =>
      (await serviceBookings(context)).map((b) => [b.kind, b.description, b.amount.amount_cents]),
    )
    .toEqual([["income", "Deposit back from the landlord", 45000]]);
  expect((await serviceItems(context)).map((entry) => entry.text)).toEqual(["Lunch with Ana"]);

  // Straight from the capture window: a booking and no pocket item.
  const capture = await context.newPage();
  await capture.goto("/float/capture");
  await expect(field(capture)).toBeFocused();
  await capture.getByRole("combobox", { name: "Where it goes" }).selectOption("Budget Planner");
  await capture.getByRole("textbox", { name: "Amount" }).fill("12.5.0");
  await field(capture).fill("Cinema tickets");
  await field(capture).press("Enter");
  await expect(field(capture)).toHaveValue("Cinema tickets");
  await capture.getByRole("textbox", { name: "Amount" }).fill("18,40");
  await field(capture).press("Enter");
  await expect(capture.getByRole("list", { name: "Caught" })).toContainText(
    "Cinema tickets · in your Budget Planner",
  );
  await expect
    .poll(async () => (await serviceBookings(context)).map((b) => b.description).sort())
    .toEqual(["Cinema tickets", "Deposit back from the landlord"]);
  expect(
    (await serviceBookings(context)).find((b) => b.description === "Cinema tickets"),
  ).toMatchObject({
    kind: "expense",
    amount: { amount_cents: 1840 },
    booked_on: today,
  });
  expect((await serviceItems(context)).map((entry) => entry.text)).toEqual(["Lunch with Ana"]);
});

test("the German pocket reads well in two worlds", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("pocket-de"), { words: german });
  await page.goto("/pocket");
  await expect(page.getByText("Deine Tasche ist leer")).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
  await jot(page, "Brot kaufen", "In die Tasche");
  await jot(page, "Oma anrufen", "In die Tasche");
  await item(page, "Oma anrufen").getByRole("button", { name: "Aufbewahren" }).click();
  await item(page, "Brot kaufen").getByRole("button", { name: "Aufgabe", exact: true }).click();
  await expect(page.getByRole("list", { name: "In deiner Tasche" })).toBeVisible();
  await expect(page.getByRole("heading", { name: "Aufbewahrt" })).toBeVisible();
  await page.screenshot({ path: "build/screens/pocket-de-quill.png" });
  expect(await seriousViolations(page)).toEqual([]);
  await page.getByRole("button", { name: "Deine Welt" }).click();
  await page.getByRole("button", { name: "Wald verwenden", exact: true }).click();
  await page.keyboard.press("Escape");
  await expect(page.locator("html")).toHaveAttribute("data-theme", "forest");
  await page.screenshot({ path: "build/screens/pocket-de-forest.png" });
  expect(await seriousViolations(page)).toEqual([]);
  await item(page, "Brot kaufen").getByRole("button", { name: "Einsortieren" }).click();
  await expect(page.getByText("Einsortiert: in deiner To-do-Liste", { exact: true })).toBeVisible();
});
