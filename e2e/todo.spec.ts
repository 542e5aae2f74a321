// The to-do list in real pages against the real service: a person adds,
// dates, edits, ticks and deletes to-dos, keeps working offline, and a second
// page of the program follows every change.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed, signIn } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

interface Todo {
  title: string;
  note: string | null;
  due_date: string | null;
  completed_at: string | null;
}

async function signInToTodos(page: Page, email: string) {
  await page.goto("/login");
  await signIn(page, email);
  await expect(page).toHaveURL(/127\.0\.0\.1:\d+\/$/);
  await page.goto("/tools/todo");
}

async function serviceTodos(context: BrowserContext): Promise<Todo[]> {
  const answer = await context.request.get("/api/v1/todo");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: { todos: Todo[] } }).data.todos;
}

async function add(page: Page, title: string) {
  const field = page.getByRole("textbox", { name: "New to-do" });
  await field.fill(title);
  await field.press("Enter");
  await expect(field).toHaveValue("");
  await expect(row(page, title)).toBeVisible();
}

function row(page: Page, title: string) {
  return page.locator(".qm-todo-row").filter({ hasText: title });
}

function view(page: Page, name: string, navigation = "Views and lists") {
  return page.getByRole("navigation", { name: navigation }).getByRole("button", { name });
}

test("add, date, edit, tick and delete online, offline, and in a second page", async ({
  page,
  context,
}) => {
  const email = uniqueEmail("todo");
  await registerConfirmed(page, email);
  await page.goto("/tools/todo");
  await expect(page.getByRole("heading", { name: /^Today · / })).toBeVisible();
  await expect(
    page.getByText("Nothing due today. Even forgotten things deserve a little rest."),
  ).toBeVisible();
  await expect(view(page, "Today")).toHaveAttribute("aria-current", "page");

  const other = await context.newPage();
  await other.goto("/tools/todo");
  await expect(other.getByRole("heading", { name: /^Today · / })).toBeVisible();

  await add(page, "Buy milk");
  await expect(row(other, "Buy milk")).toBeVisible();
  await expect(view(page, "Today")).toContainText("0/1");

  // The calendar chip: the 15th of next month, kept for the next to-do.
  await page.getByRole("button", { name: "Choose a day" }).click();
  await page.getByRole("button", { name: "Next month" }).click();
  await page
    .locator(".qm-todo-month__day:not(.qm-todo-month__day--outside)")
    .filter({ hasText: /^15$/ })
    .click();
  await expect(page.getByRole("button", { name: /^Choose a day: \w+, \w+ 15$/ })).toBeVisible();
  const field = page.getByRole("textbox", { name: "New to-do" });
  await field.fill("Dentist");
  await field.press("Enter");
  await expect(field).toHaveValue("");
  await expect(row(page, "Dentist")).toHaveCount(0);
  await view(page, "All").click();
  await expect(row(page, "Dentist")).toBeVisible();
  await expect(page.getByRole("heading", { name: /15$/ })).toBeVisible();
  await page.screenshot({ path: "build/screens/todo-all.png" });
  await view(page, "Today").click();

  // Edit title and note; each saves on leaving its field.
  await row(page, "Buy milk").locator(".qm-todo-row__body").click();
  const editor = page.getByRole("region", { name: "To-do" });
  await editor.getByLabel("Title").fill("Buy oat milk");
  await editor.getByLabel("Title").press("Tab");
  await editor.getByLabel("Note").fill("From the corner shop");
  await editor.getByLabel("Note").press("Tab");
  await expect(row(other, "Buy oat milk")).toBeVisible();
  await page.screenshot({ path: "build/screens/todo-editor.png" });
  await editor.getByRole("button", { name: "Done" }).click();
  await expect(editor).toHaveCount(0);

  const check = page.getByRole("button", { name: "Done: Buy oat milk" });
  await check.click();
  await expect(check).toHaveAttribute("aria-pressed", "true");
  await expect(view(page, "Today")).toContainText("1/1");
  await expect(other.getByRole("button", { name: "Done: Buy oat milk" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await page.screenshot({ path: "build/screens/todo-today.png" });
  await check.click();
  await expect(check).toHaveAttribute("aria-pressed", "false");

  const todos = await serviceTodos(context);
  expect(todos.map((todo) => [todo.title, todo.note, todo.completed_at])).toEqual(
    expect.arrayContaining([["Buy oat milk", "From the corner shop", null]]),
  );
  expect(todos.find((todo) => todo.title === "Dentist")?.due_date).toMatch(/-15$/);

  await row(page, "Buy oat milk").locator(".qm-todo-row__body").click();
  await page.getByRole("button", { name: "Delete" }).click();
  await expect(row(page, "Buy oat milk")).toHaveCount(0);
  await expect(row(other, "Buy oat milk")).toHaveCount(0);
  await page.reload();
  await view(page, "All").click();
  await expect(row(page, "Dentist")).toBeVisible();
  expect((await serviceTodos(context)).map((todo) => todo.title)).toEqual(["Dentist"]);

  // Offline: the changes show at once and arrive when the connection returns.
  await view(page, "Today").click();
  await context.setOffline(true);
  await add(page, "Water the plants");
  await add(page, "Call grandma");
  await page.getByRole("button", { name: "Done: Water the plants" }).click();
  await expect(page.getByRole("button", { name: "Done: Water the plants" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  const indicator = page.locator(".qm-sync-indicator");
  await expect(indicator).toHaveText("Offline");
  await context.setOffline(false);
  await expect(indicator).toHaveCount(0);
  await expect
    .poll(async () =>
      (await serviceTodos(context))
        .map((todo) => `${todo.title}:${todo.completed_at ? "done" : "open"}`)
        .sort(),
    )
    .toEqual(["Call grandma:open", "Dentist:open", "Water the plants:done"]);
  await expect(row(other, "Call grandma")).toBeVisible();
});

test("a change the service refuses is reported at once, or by the outbox when queued", async ({
  page,
  context,
  browser,
}) => {
  const email = uniqueEmail("todo-refused");
  await registerConfirmed(page, email);
  await page.goto("/tools/todo");
  await add(page, "Gone soon");

  // A day eleven years ahead is further than the service keeps.
  await row(page, "Gone soon").locator(".qm-todo-row__body").click();
  await page.getByRole("region", { name: "To-do" }).getByRole("button", { name: /^Day/ }).click();
  for (let year = 0; year < 11; year += 1) await page.keyboard.press("Shift+PageDown");
  await page.keyboard.press("Enter");
  const notice = page.locator(".qm-toast").filter({ hasText: "That could not be saved" });
  await expect(notice).toContainText("That day is too far away.");
  await page.getByRole("button", { name: "Done", exact: true }).click();
  await expect(row(page, "Gone soon")).toBeVisible();

  // Another device deletes the to-do while this one edits it offline.
  const elsewhere = await browser.newContext({ baseURL: test.info().project.use.baseURL });
  const second = await elsewhere.newPage();
  await signInToTodos(second, email);
  await context.setOffline(true);
  await row(second, "Gone soon").locator(".qm-todo-row__body").click();
  await second.getByRole("button", { name: "Delete" }).click();
  await expect(row(second, "Gone soon")).toHaveCount(0);
  await elsewhere.close();

  await page.getByRole("button", { name: "Done: Gone soon" }).click();
  await context.setOffline(false);
  await expect(page.getByText("Could not save: To-do List", { exact: true })).toBeVisible();
  await expect(row(page, "Gone soon")).toHaveCount(0);
});

test("the German page adds and ticks, and every view reads well to assistive technology", async ({
  page,
}) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("todo-de"), { words: german });
  await page.goto("/tools/todo");
  await expect(page.getByRole("heading", { name: /^Heute · / })).toBeVisible();
  await expect(
    page.getByText("Heute ist nichts fällig. Auch Vergessenes darf sich einmal ausruhen."),
  ).toBeVisible();
  const field = page.getByRole("textbox", { name: "Neue Aufgabe" });
  await field.fill("Brot kaufen");
  await field.press("Enter");
  await expect(row(page, "Brot kaufen")).toBeVisible();
  await page.getByRole("button", { name: "Erledigt: Brot kaufen" }).click();
  await expect(view(page, "Heute", "Ansichten und Listen")).toContainText("1/1");
  await page.screenshot({ path: "build/screens/todo-de-today.png" });
  expect(await seriousViolations(page)).toEqual([]);

  const empty: [string, string, string][] = [
    ["Morgen", "tomorrow", "An diesem Tag steht noch nichts. Füge oben etwas hinzu."],
    ["Nächste 7 Tage", "upcoming", "Nichts in den nächsten sieben Tagen."],
  ];
  for (const [name, file, text] of empty) {
    await view(page, name, "Ansichten und Listen").click();
    await expect(page.getByText(text)).toBeVisible();
    await page.screenshot({ path: `build/screens/todo-de-${file}.png` });
    expect(await seriousViolations(page)).toEqual([]);
  }
  await view(page, "Alle", "Ansichten und Listen").click();
  await expect(row(page, "Brot kaufen")).toBeVisible();
  await page.getByRole("button", { name: "Tag wählen" }).click();
  await expect(page.getByRole("button", { name: "Nächster Monat" })).toBeVisible();
  await page.screenshot({ path: "build/screens/todo-de-all.png" });
  expect(await seriousViolations(page)).toEqual([]);
});

test("every view reads well in the mauve and the forest world", async ({ page }) => {
  await registerConfirmed(page, uniqueEmail("todo-worlds"));
  await page.goto("/tools/todo");
  await expect(page.getByRole("heading", { name: /^Today · / })).toBeVisible();
  await add(page, "Water the plants");
  await add(page, "Call grandma");
  await page.getByRole("button", { name: "Done: Call grandma" }).click();
  await view(page, "Tomorrow").click();
  await add(page, "Return the library books");
  await view(page, "All").click();
  await add(page, "Learn the names of the stars");

  const views: [string, string][] = [
    ["Today", "today"],
    ["Tomorrow", "tomorrow"],
    ["Next 7 days", "upcoming"],
    ["All", "all"],
  ];
  for (const [world, label] of [
    ["mauve", "Mauve"],
    ["forest", "Forest"],
  ]) {
    await page.getByRole("button", { name: "Your world" }).click();
    await page.getByRole("button", { name: `Use ${label}`, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const [name, file] of views) {
      await view(page, name).click();
      await expect(view(page, name)).toHaveAttribute("aria-current", "page");
      await expect(row(page, "Return the library books")).toBeVisible({
        visible: name !== "Today",
      });
      await page.screenshot({ path: `build/screens/todo-${world}-${file}.png` });
      expect(await seriousViolations(page)).toEqual([]);
    }
  }
});
