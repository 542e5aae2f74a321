// The habit tracker page in a real browser against the real service: a
// person adds habits, ticks days and weekly goals, changes a rule, archives,
// restores and deletes, keeps a new habit waiting under a limit, ticks
// offline, looks back at last month, and reads it all in German.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

const timeZone = "Europe/Berlin";

interface Entry {
  habit_id: string;
  period_type: string;
  period_start: string;
  value: number;
}

interface Habit {
  id: string;
  name: string;
  sort_order: number;
}

function today(): string {
  return new Intl.DateTimeFormat("en-CA", { timeZone }).format(new Date());
}

function addDays(date: string, days: number): string {
  const at = new Date(`${date}T12:00:00Z`);
  at.setUTCDate(at.getUTCDate() + days);
  return at.toISOString().slice(0, 10);
}

/** "Dec 8–14": the week of the month holding the day. */
function weekLabelOf(date: string): string {
  const [year, month, day] = date.split("-").map(Number) as [number, number, number];
  const start = Math.floor((day - 1) / 7) * 7 + 1;
  const last = new Date(Date.UTC(year, month, 0)).getUTCDate();
  const end = Math.min(start + 6, last);
  const short = new Intl.DateTimeFormat("en", { month: "short", timeZone: "UTC" }).format(
    new Date(Date.UTC(year, month - 1, 1)),
  );
  return start === end ? `${short} ${start}` : `${short} ${start}–${end}`;
}

function mediumDate(date: string, locale = "en"): string {
  return new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeZone: "UTC" }).format(
    new Date(`${date}T00:00:00Z`),
  );
}

async function serviceHabits(context: BrowserContext): Promise<Habit[]> {
  const answer = await context.request.get("/api/v1/habits");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: Habit[] }).data;
}

async function serviceEntries(context: BrowserContext, from: string, to: string): Promise<Entry[]> {
  const answer = await context.request.get(`/api/v1/habit-entries?from=${from}&to=${to}`);
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: Entry[] }).data;
}

/** A write as the app sends it: with the CSRF token of the signed-in context. */
async function serviceWrite(
  context: BrowserContext,
  method: "PUT" | "DELETE",
  path: string,
  body?: unknown,
) {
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

async function openTracker(page: Page) {
  await page.goto("/tools/habit-tracker");
  await expect(page.getByRole("heading", { name: "Monthly Growth" })).toBeVisible();
}

async function addHabit(page: Page, name: string) {
  await openAdd(page);
  await dialog(page).getByLabel("Habit name").fill(name);
  await dialog(page).getByRole("button", { name: "Add Habit", exact: true }).click();
  await expect(dialog(page).getByLabel("Habit name")).toHaveValue("");
  await dialog(page).getByRole("button", { name: "Cancel" }).click();
}

async function chooseFilter(page: Page, option: string) {
  await page.getByRole("combobox", { name: "Filter habits" }).click();
  await page.getByRole("option", { name: option }).click();
}

function dialog(page: Page) {
  return page.getByRole("dialog");
}

async function openAdd(page: Page) {
  await page.getByRole("button", { name: "+ Add Habit" }).click();
  await expect(dialog(page).getByRole("heading", { name: "Add Habit" })).toBeVisible();
}

function dailyRowNames(page: Page) {
  return page.locator(".qm-ht-row .qm-ht-row__name");
}

/**
 * Drags a habit's grip with the mouse, in small steps as a hand does, and
 * lets go `rows` row heights above (negative) or below its starting point.
 */
async function dragGrip(page: Page, name: string, rows: number) {
  const grip = page.getByRole("button", { name: `Move ${name} (drag, or Alt + arrow keys)` });
  const box = await grip.boundingBox();
  const row = await page.locator(".qm-ht-row").filter({ has: grip }).boundingBox();
  if (!box || !row) throw new Error(`no grip for ${name}`);
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y + rows * row.height, { steps: 12 });
  await page.mouse.up();
}

async function serviceOrder(context: BrowserContext): Promise<string[]> {
  return (await serviceHabits(context))
    .sort((a, b) => a.sort_order - b.sort_order)
    .map((habit) => habit.name);
}

// Glass and drifting light cost whole frames on a busy machine without a GPU.
test.use({
  timezoneId: timeZone,
  viewport: { width: 1440, height: 1000 },
  reducedMotion: "reduce",
});
test.beforeEach(async ({ context }) => {
  await context.addInitScript(() => localStorage.setItem("qm.blur", "off"));
});
test.setTimeout(180_000);

test("add, tick, reload, change a rule, archive, restore and delete", async ({ page, context }) => {
  await registerConfirmed(page, uniqueEmail("habit-page"));
  await page.goto("/tools/habit-tracker");
  await expect(page.getByRole("heading", { name: "Monthly Growth" })).toBeVisible();
  await expect(page.getByText("No daily habits this month.")).toBeVisible();

  // A new habit: the dialog empties itself and stays open for the next.
  await openAdd(page);
  await dialog(page).getByLabel("Habit name").fill("Read");
  await dialog(page).getByRole("button", { name: "Add Habit", exact: true }).click();
  await expect(dialog(page).getByLabel("Habit name")).toHaveValue("");
  await dialog(page).getByLabel("Habit name").fill("Walk");
  await dialog(page).getByRole("radio", { name: "Weekly" }).click();
  await dialog(page).getByLabel("Target").fill("3");
  await dialog(page).getByRole("button", { name: "Add Habit", exact: true }).click();
  await expect(dialog(page).getByLabel("Habit name")).toHaveValue("");
  await dialog(page).getByRole("button", { name: "Cancel" }).click();

  const day = today();
  const dayText = mediumDate(day);
  await page.getByRole("button", { name: `Mark Read complete on ${dayText}` }).click();
  await expect(
    page.getByRole("button", { name: `Mark Read incomplete on ${dayText}` }),
  ).toBeVisible();

  await page.getByRole("tab", { name: "Weekly / Monthly" }).click();
  await expect(page).toHaveURL(/view=weekly-monthly/);
  await page
    .getByRole("button", { name: `Walk, ${weekLabelOf(day)}: mark completion 1 of 3 complete` })
    .click();
  await expect(
    page.getByRole("button", {
      name: `Walk, ${weekLabelOf(day)}: mark completion 1 of 3 incomplete`,
    }),
  ).toBeVisible();
  await page.screenshot({ path: "build/screens/habits-periods.png", fullPage: true });

  await page.reload();
  await expect(
    page.getByRole("button", {
      name: `Walk, ${weekLabelOf(day)}: mark completion 1 of 3 incomplete`,
    }),
  ).toBeVisible();
  const habits = await serviceHabits(context);
  const read = habits.find((habit) => habit.name === "Read");
  const walk = habits.find((habit) => habit.name === "Walk");
  await expect
    .poll(async () =>
      (await serviceEntries(context, addDays(day, -7), addDays(day, 7)))
        .filter((entry) => entry.value > 0)
        .map(
          (entry) =>
            `${entry.habit_id === read?.id ? "Read" : entry.habit_id === walk?.id ? "Walk" : "?"} ${entry.period_type} ${entry.value}`,
        )
        .sort(),
    )
    .toEqual(["Read day 1", "Walk month_week 1"]);

  // Daily to weekly from a later date.
  await page.getByRole("tab", { name: "Daily" }).click();
  await expect(page).not.toHaveURL(/view=/);
  await page.getByRole("button", { name: "Open actions for Read" }).click();
  await page.getByRole("menuitem", { name: "Edit Habit" }).click();
  await expect(dialog(page).getByRole("heading", { name: "Edit Habit" })).toBeVisible();
  await dialog(page).getByRole("radio", { name: "Weekly" }).click();
  await dialog(page).getByLabel("Target").fill("2");
  await dialog(page)
    .getByRole("button", { name: /^Changes take effect/ })
    .click();
  await page.getByRole("button", { name: "Next month" }).click();
  const [year, month] = day.split("-").map(Number) as [number, number];
  const nextMonth = new Intl.DateTimeFormat("en", { month: "long", timeZone: "UTC" }).format(
    new Date(Date.UTC(year, month, 1)),
  );
  await page
    .getByRole("grid")
    .getByRole("button", { name: new RegExp(`${nextMonth} 1,`) })
    .click();
  await dialog(page).getByRole("button", { name: "Save Changes" }).click();
  await expect(
    page.getByText("Read is scheduled to move from Daily to Weekly.", { exact: true }),
  ).toBeVisible();

  // Archive, restore from the archive, delete permanently.
  await page.getByRole("button", { name: "Open actions for Read" }).click();
  await page.getByRole("menuitem", { name: "Archive Habit" }).click();
  await page.getByRole("button", { name: "Archive Habit" }).click();
  await expect(page.getByRole("button", { name: "Open actions for Read" })).toHaveCount(0);
  await page.getByRole("combobox", { name: "Filter habits" }).click();
  await page.getByRole("option", { name: "Archived Habits" }).click();
  await expect(page).toHaveURL(/show=archived/);
  await expect(page.getByText(/^Archived .* · Daily$/)).toBeVisible();
  await page.getByRole("button", { name: "Restore Habit" }).click();
  await expect(page.getByText("No archived habits")).toBeVisible();
  await page.getByRole("combobox", { name: "Filter habits" }).click();
  await page.getByRole("option", { name: "Show: All Habits" }).click();
  await expect(page).not.toHaveURL(/show=/);
  await page.getByRole("button", { name: "Open actions for Read" }).click();
  await page.getByRole("menuitem", { name: "Delete Permanently" }).click();
  await page.getByRole("button", { name: "Delete Permanently" }).click();
  await expect(page.getByRole("button", { name: "Open actions for Read" })).toHaveCount(0);
  await expect
    .poll(async () => (await serviceHabits(context)).map((h) => h.name))
    .toEqual(["Walk"]);

  expect(await seriousViolations(page)).toEqual([]);
});

test("a habit dragged by its grip keeps its new place after a reload, at either end", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("habit-drag"));
  await openTracker(page);
  await openAdd(page);
  for (const name of ["Read", "Walk", "Stretch"]) {
    await dialog(page).getByLabel("Habit name").fill(name);
    await dialog(page).getByRole("button", { name: "Add Habit", exact: true }).click();
    await expect(dialog(page).getByLabel("Habit name")).toHaveValue("");
  }
  await dialog(page).getByRole("button", { name: "Cancel" }).click();
  await expect(dailyRowNames(page)).toHaveText(["Read", "Walk", "Stretch"]);

  // Let go well above the table: the first slot, not past it.
  await dragGrip(page, "Stretch", -4);
  await expect(dailyRowNames(page)).toHaveText(["Stretch", "Read", "Walk"]);
  await expect.poll(() => serviceOrder(context)).toEqual(["Stretch", "Read", "Walk"]);
  await page.reload();
  await expect(dailyRowNames(page)).toHaveText(["Stretch", "Read", "Walk"]);

  // Just over half a row down passes one neighbour; well below the table is the last slot.
  await dragGrip(page, "Stretch", 0.7);
  await expect(dailyRowNames(page)).toHaveText(["Read", "Stretch", "Walk"]);
  await dragGrip(page, "Read", 5);
  await expect(dailyRowNames(page)).toHaveText(["Stretch", "Walk", "Read"]);
  await expect.poll(() => serviceOrder(context)).toEqual(["Stretch", "Walk", "Read"]);
  await page.reload();
  await expect(dailyRowNames(page)).toHaveText(["Stretch", "Walk", "Read"]);

  // Less than half a row moves nothing.
  await dragGrip(page, "Walk", -0.3);
  await expect(dailyRowNames(page)).toHaveText(["Stretch", "Walk", "Read"]);
});

test("with a limit of one, a new habit waits until a place is free", async ({ page }) => {
  await registerConfirmed(page, uniqueEmail("habit-limit"));
  await page.goto("/settings/appearance");
  await page
    .getByRole("radiogroup", { name: "Habits in progress at once" })
    .getByRole("radio", { name: "1" })
    .click();
  await expect(
    page
      .getByRole("radiogroup", { name: "Habits in progress at once" })
      .getByRole("radio", { name: "1" }),
  ).toHaveAttribute("aria-checked", "true");
  await openTracker(page);
  await addHabit(page, "Read");

  await openAdd(page);
  await expect(dialog(page).getByRole("button", { name: "Add Habit", exact: true })).toHaveCount(0);
  await expect(
    dialog(page).getByText(
      "Your place is taken right now. We'll keep this one for you until a habit has settled in.",
    ),
  ).toBeVisible();
  await dialog(page).getByLabel("Habit name").fill("Walk");
  await dialog(page).getByRole("button", { name: "Keep for Later" }).click();
  await expect(page.getByText("Walk is waiting for you", { exact: true })).toBeVisible();
  await dialog(page).getByRole("button", { name: "Cancel" }).click();

  await chooseFilter(page, "Waiting for You");
  await expect(
    page.getByText("Your place is taken. Once a habit has settled in, the next can begin."),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Begin Now" })).toBeDisabled();

  await chooseFilter(page, "Show: All Habits");
  await page.getByRole("button", { name: "Open actions for Read" }).click();
  await page.getByRole("menuitem", { name: "Archive Habit" }).click();
  await page.getByRole("button", { name: "Archive Habit" }).click();
  await expect(page.getByRole("button", { name: "Open actions for Read" })).toHaveCount(0);
  await chooseFilter(page, "Waiting for You");
  await page.getByRole("button", { name: "Begin Now" }).click();
  await expect(page.getByText("Walk begins today", { exact: true })).toBeVisible();
});

test("a tick made offline arrives, and one for a habit deleted meanwhile is refused", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("habit-offline"));
  await openTracker(page);
  await addHabit(page, "Read");
  await addHabit(page, "Swim");
  const day = today();
  const dayText = mediumDate(day);
  const swim = (await serviceHabits(context)).find((habit) => habit.name === "Swim");

  await context.setOffline(true);
  await page.getByRole("button", { name: `Mark Read complete on ${dayText}` }).click();
  await expect(
    page.getByRole("button", { name: `Mark Read incomplete on ${dayText}` }),
  ).toBeVisible();
  await page.getByRole("button", { name: `Mark Swim complete on ${dayText}` }).click();
  await serviceWrite(context, "DELETE", `/habits/${swim?.id ?? ""}`);
  await context.setOffline(false);

  await expect(page.getByText(/tick for Swim/).first()).toBeVisible({ timeout: 30_000 });
  await expect(page.getByRole("button", { name: /^Mark Swim/ })).toHaveCount(0);
  await expect
    .poll(async () =>
      (await serviceEntries(context, day, day)).map(
        (entry) => `${entry.period_type} ${entry.value}`,
      ),
    )
    .toEqual(["day 1"]);
});

test.describe("looking back", () => {
  test.use({ timezoneId: "UTC" });

  test("last month shows every day of it", async ({ page, context }) => {
    await page.clock.install({ time: new Date("2026-06-15T09:00:00Z") });
    await registerConfirmed(page, uniqueEmail("habit-month"));
    await serviceWrite(context, "PUT", "/habits/0193d0a4-0000-7000-8000-000000000001", {
      name: "Read",
      icon: "book",
      start_date: "2026-05-01",
    });
    await serviceWrite(
      context,
      "PUT",
      "/habits/0193d0a4-0000-7000-8000-000000000001/schedules/0193d0a4-0000-7000-8000-000000000002",
      { frequency: "daily", target: 1, effective_from: "2026-05-01" },
    );
    for (const day of ["2026-05-03", "2026-05-04", "2026-06-01"]) {
      await serviceWrite(
        context,
        "PUT",
        `/habits/0193d0a4-0000-7000-8000-000000000001/entries/day/${day}`,
        { id: `0193d0a4-0000-7000-8000-0000000001${day.slice(8)}`, value: 1 },
      );
    }
    await openTracker(page);
    await expect(page.getByText("15 of 30 days complete")).toBeVisible();
    await page.getByRole("combobox", { name: "Select month" }).click();
    await page.getByRole("option", { name: "May 2026" }).click();
    await expect(page.getByText("31 of 31 days complete")).toBeVisible();
    await expect(page.locator(".qm-ht-bar[data-level=complete]")).toHaveCount(2);
  });
});

test("in German, and in two worlds at three widths", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("habit-de"), { words: german });

  await page.goto("/tools/habit-tracker");
  await expect(page.getByRole("heading", { name: "Wachstum im Monat" })).toBeVisible();
  await page.getByRole("button", { name: "+ Gewohnheit hinzufügen" }).click();
  await dialog(page).getByLabel("Name der Gewohnheit").fill("Lesen");
  await dialog(page).getByRole("button", { name: "Gewohnheit hinzufügen", exact: true }).click();
  await expect(dialog(page).getByLabel("Name der Gewohnheit")).toHaveValue("");
  await dialog(page).getByLabel("Name der Gewohnheit").fill("Laufen");
  await dialog(page).getByRole("radio", { name: "Wöchentlich" }).click();
  await dialog(page).getByRole("button", { name: "Gewohnheit hinzufügen", exact: true }).click();
  await expect(dialog(page).getByLabel("Name der Gewohnheit")).toHaveValue("");
  await page.screenshot({ path: "build/screens/habits-de-dialog.png" });
  await expect(dialog(page).getByRole("button", { name: "Abbrechen" })).toBeInViewport({
    ratio: 1,
  });
  await dialog(page).getByRole("button", { name: "Abbrechen" }).click();
  const dayText = mediumDate(today(), "de");
  await page.getByRole("button", { name: `Lesen am ${dayText} als erledigt markieren` }).click();
  await expect(
    page.getByRole("button", { name: `Lesen am ${dayText} als offen markieren` }),
  ).toBeVisible();
  await expect(page.getByText("Dein erster Monat schlägt Wurzeln")).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/habits-de.png", fullPage: true });

  for (const [world, label] of [
    ["quill", "Quill"],
    ["forest", "Wald"],
  ]) {
    await page.getByRole("button", { name: "Deine Welt" }).click();
    await page.getByRole("button", { name: `${label} verwenden`, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const [width, layout] of [
      [900, "compact"],
      [1440, "regular"],
      [2000, "journey"],
    ] as const) {
      await page.setViewportSize({ width, height: 1100 });
      await expect(page.locator(".qm-ht-page")).toHaveAttribute("data-layout", layout);
      await page.screenshot({
        path: `build/screens/habits-${layout}-${world}.png`,
        fullPage: true,
      });
    }
    expect(await seriousViolations(page)).toEqual([]);
  }
});
