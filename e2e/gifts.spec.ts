// The gift list in real pages against the real service: a person keeps the
// people they give to, their birthdays and mentions, occasions with a budget
// and gifts from idea to given; offline, in a second page, in German, in two
// worlds and in discreet mode.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed, signIn } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

interface Board {
  today: string;
  people: { id: string; name: string; relation: string | null; birth_day: number | null }[];
  mentions: { person_id: string; text: string; noted_on: string }[];
  occasions: { id: string; name: string; date: string | null; budget_cents: number | null }[];
  gifts: {
    id: string;
    title: string;
    person_id: string | null;
    occasion_id: string | null;
    price_cents: number | null;
    status: string;
    given_on: string | null;
  }[];
}

async function serviceBoard(context: BrowserContext): Promise<Board> {
  const answer = await context.request.get("/api/v1/gifts");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: Board }).data;
}

function addDays(date: string, days: number): string {
  const at = new Date(`${date}T12:00:00Z`);
  at.setUTCDate(at.getUTCDate() + days);
  return at.toISOString().slice(0, 10);
}

function tab(page: Page, name: string | RegExp) {
  return page.getByRole("tablist").getByRole("tab", { name });
}

function giftRow(page: Page, title: string) {
  return page.locator(".qm-gifts-row").filter({ hasText: title });
}

async function quickLine(page: Page, placeholder: string, title: string, price = "") {
  const field = page.getByRole("textbox", { name: placeholder });
  await field.fill(title);
  if (price) await page.getByRole("textbox", { name: "Price" }).fill(price);
  await field.press("Enter");
  await expect(field).toHaveValue("");
}

/** Adds a person from the people tab; their page opens. */
async function addPerson(page: Page, name: string, placeholder = "Someone you give to…") {
  const field = page.getByRole("textbox", { name: placeholder });
  await field.fill(name);
  await field.press("Enter");
  await expect(page).toHaveURL(/\/tools\/gifts\/people\/[0-9a-f-]{36}$/);
  // The person's page loads its code the first time it opens.
  await expect(page.getByRole("heading", { name, level: 1 })).toBeVisible({ timeout: 15_000 });
}

test("a person, a birthday, an occasion with a budget and a gift from idea to given", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("gifts"));
  const { today } = await serviceBoard(context);
  await page.goto("/tools/gifts");
  await expect(page.getByText("No gifts yet. Write down an idea above.")).toBeVisible();
  await expect(page.getByText("No birthdays or occasions in the next weeks.")).toBeVisible();

  const other = await context.newPage();
  await other.goto("/tools/gifts?tab=ideas");
  await expect(tab(other, "Ideas")).toHaveAttribute("aria-selected", "true");

  // The person and their page: a birthday ten days ahead, a relation, a mention.
  await tab(page, "People").click();
  await expect(page.getByText("Nobody here yet. Who do you give to?")).toBeVisible();
  await addPerson(page, "Mara");
  const birthday = addDays(today, 10);
  await page.getByLabel("Relation").fill("Sister");
  await page.getByRole("textbox", { name: "DD" }).fill("31");
  await page.getByRole("textbox", { name: "MM" }).fill("13");
  await expect(page.getByText("Day 1–31, month 1–12, year with four digits.")).toBeVisible();
  await expect(page.getByRole("button", { name: "Save" })).toBeDisabled();
  await page.getByRole("textbox", { name: "DD" }).fill(String(Number(birthday.slice(8))));
  await page.getByRole("textbox", { name: "MM" }).fill(String(Number(birthday.slice(5, 7))));
  await page.getByRole("textbox", { name: "YYYY" }).fill("1990");
  await page.getByRole("button", { name: "Save" }).click();
  await expect(page.getByText("Saved")).toBeVisible();
  await expect(page.getByText("Birthday in 10 days")).toBeVisible();

  await quickLine(page, "Something they mentioned…", "A blue scarf would be nice");
  await expect(page.getByText("A blue scarf would be nice")).toBeVisible();

  // A priced idea for her: a wrong amount blocks it, 24,90 reads as 24.90.
  const idea = page.getByRole("textbox", { name: "A gift idea…" });
  await idea.fill("Scarf");
  await page.getByRole("textbox", { name: "Price" }).fill("24.9.0");
  await expect(page.getByText("An amount like 24.90")).toBeVisible();
  await idea.press("Enter");
  await expect(idea).toHaveValue("Scarf");
  await page.getByRole("textbox", { name: "Price" }).fill("24,90");
  await idea.press("Enter");
  await expect(giftRow(page, "Scarf")).toContainText("€24.90");
  await expect(giftRow(page, "Scarf")).toContainText("Mara");

  await page.getByRole("link", { name: "All people" }).click();
  await expect(tab(page, "People")).toHaveAttribute("aria-selected", "true");
  const card = page.locator(".qm-gifts-person-card").filter({ hasText: "Mara" });
  await expect(card).toContainText("Sister");
  await expect(card).toContainText("Birthday in 10 days");
  await expect(card).toContainText("1 idea");

  // An occasion with a day and a budget.
  await tab(page, "Occasions").click();
  await page.getByRole("textbox", { name: "Christmas 2026, a wedding…" }).fill("Winter party");
  await page.getByLabel("Day", { exact: true }).fill(addDays(today, 20));
  await page.getByRole("textbox", { name: "Budget" }).fill("100");
  await page.getByRole("textbox", { name: "Christmas 2026, a wedding…" }).press("Enter");
  const occasion = page.getByRole("button", { name: /^Winter party/ });
  await expect(occasion).toContainText("no gifts");
  await expect(occasion).toContainText("€0.00 / €100.00");

  // A loose idea for the occasion, then the scarf joins it through the dialog.
  await tab(page, /^Ideas/).click();
  await expect(tab(page, "Ideas (1)")).toBeVisible();
  await page.getByRole("combobox", { name: "Occasion" }).selectOption({ label: "Winter party" });
  await quickLine(page, "A gift idea…", "Board game", "12");
  await expect(giftRow(page, "Board game")).toContainText("No one yet · Winter party");
  await expect(giftRow(other, "Board game")).toBeVisible();

  await page.getByRole("button", { name: "More for Scarf" }).click();
  await page.getByRole("menuitem", { name: "Edit gift" }).click();
  const dialog = page.getByRole("dialog", { name: "Edit gift" });
  await expect(dialog.getByLabel("Price")).toHaveValue("24.90");
  await dialog.getByLabel("Occasion").selectOption({ label: "Winter party" });
  await dialog.getByLabel("Shopping link").fill("shop.example/scarf");
  await expect(dialog.getByText("A link starting with https://")).toBeVisible();
  await expect(dialog.getByRole("button", { name: "Save" })).toBeDisabled();
  await dialog.getByLabel("Shopping link").fill("https://shop.example/scarf");
  await dialog.getByRole("button", { name: "Save" }).click();
  await expect(giftRow(page, "Scarf")).toContainText("Mara · Winter party");
  await expect(giftRow(page, "Scarf").getByRole("button", { name: "Open the shop" })).toBeVisible();

  // The side: what comes up, and the budget ring of the coming occasion.
  const side = page.locator(".qm-gifts-side");
  await expect(side.locator(".qm-gifts-coming__entry").first()).toContainText("Mara");
  await expect(side.locator(".qm-gifts-coming__entry").first()).toContainText("in 10 days");
  await expect(side.locator(".qm-gifts-coming__entry").nth(1)).toContainText("in 20 days");
  await expect(side.locator(".qm-gifts-ring__centre")).toContainText("Left€63.10");

  // Idea → bought → given: it moves to the gifts tab, then into the history.
  await page.getByRole("combobox", { name: "Where Scarf stands" }).selectOption("bought");
  await expect(giftRow(page, "Scarf")).toHaveCount(0);
  await tab(page, "Gifts").click();
  await expect(giftRow(page, "Scarf")).toBeVisible();
  await expect(page.locator(".qm-gifts-overview")).toContainText("1 of 1");
  await page.getByRole("combobox", { name: "Where Scarf stands" }).selectOption("given");
  await expect(giftRow(page, "Scarf")).toHaveAttribute("data-status", "given");
  await page.screenshot({ path: "build/screens/gifts-gifts.png" });

  await page.reload();
  await expect(giftRow(page, "Scarf")).toHaveAttribute("data-status", "given");
  const board = await serviceBoard(context);
  const mara = board.people.find((p) => p.name === "Mara");
  const party = board.occasions.find((o) => o.name === "Winter party");
  expect(mara?.relation).toBe("Sister");
  expect(party).toMatchObject({ date: addDays(today, 20), budget_cents: 10000 });
  expect(board.mentions).toMatchObject([{ person_id: mara?.id, noted_on: today }]);
  expect(
    board.gifts
      .map((g) => [g.title, g.person_id, g.occasion_id, g.price_cents, g.status, g.given_on])
      .sort(),
  ).toEqual([
    ["Board game", null, party?.id, 1200, "idea", null],
    ["Scarf", mara?.id, party?.id, 2490, "given", today],
  ]);

  await page.goto(`/tools/gifts/people/${mara?.id}`);
  await expect(page.getByRole("heading", { name: "Already given" })).toBeVisible();
  await page.screenshot({ path: "build/screens/gifts-person.png" });
});

test("offline: Given stamps today, a deleted person takes their things, a refusal is shown", async ({
  page,
  context,
  browser,
}) => {
  test.setTimeout(240_000);
  const email = uniqueEmail("gifts-offline");
  await registerConfirmed(page, email);
  const { today } = await serviceBoard(context);
  await page.goto("/tools/gifts?tab=people");
  await addPerson(page, "Jonas");
  await quickLine(page, "Something they mentioned…", "Wants a new kettle");
  await quickLine(page, "A gift idea…", "Kettle", "35");
  await page.goto("/tools/gifts?tab=ideas");
  await quickLine(page, "A gift idea…", "Candle");
  await quickLine(page, "A gift idea…", "Gone elsewhere");
  await expect(giftRow(page, "Gone elsewhere")).toBeVisible();

  // Another device deletes a gift that this one changes while offline.
  const elsewhere = await browser.newContext({ baseURL: test.info().project.use.baseURL });
  const second = await elsewhere.newPage();
  await second.goto("/login");
  await signIn(second, email);
  await expect(second).toHaveURL(/127\.0\.0\.1:\d+\/$/);
  await context.setOffline(true);
  await second.goto("/tools/gifts?tab=ideas");
  await second.getByRole("button", { name: "More for Gone elsewhere" }).click();
  await second.getByRole("menuitem", { name: "Delete" }).click();
  await expect(giftRow(second, "Gone elsewhere")).toHaveCount(0);
  await elsewhere.close();

  await page.getByRole("combobox", { name: "Where Candle stands" }).selectOption("given");
  await page.getByRole("combobox", { name: "Where Gone elsewhere stands" }).selectOption("bought");
  await tab(page, "Gifts").click();
  await expect(giftRow(page, "Candle")).toHaveAttribute("data-status", "given");

  // Deleting the person removes their mention and gift at once.
  await tab(page, "People").click();
  await page.locator(".qm-gifts-person-card").filter({ hasText: "Jonas" }).click();
  await page.getByRole("button", { name: "Delete person" }).click();
  await expect(tab(page, "People")).toHaveAttribute("aria-selected", "true");
  await expect(page.getByText("Nobody here yet. Who do you give to?")).toBeVisible();
  await tab(page, /^Ideas/).click();
  await expect(giftRow(page, "Kettle")).toHaveCount(0);
  await expect(page.locator(".qm-sync-indicator")).toHaveText("Offline");

  await context.setOffline(false);
  await expect(page.getByText("Could not save: Gift List", { exact: true })).toBeVisible();
  await expect
    .poll(
      async () => {
        const board = await serviceBoard(context);
        return [board.people.length, board.mentions.length, board.gifts.map((g) => g.title)];
      },
      { timeout: 60_000 },
    )
    .toEqual([0, 0, ["Candle"]]);
  const board = await serviceBoard(context);
  expect(board.gifts[0]).toMatchObject({ status: "given", given_on: today });
});

async function serviceWrite(context: BrowserContext, path: string, body: unknown) {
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

interface Expense {
  kind: string;
  description: string;
  amount: { amount_cents: number };
  booked_on: string;
  category_id: string | null;
}

async function serviceExpenses(context: BrowserContext): Promise<Expense[]> {
  const answer = await context.request.get("/api/v1/finance/transactions?limit=200");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: Expense[] }).data;
}

test("a bought gift is booked as an expense in the budget planner, online and offline", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("gifts-book"));
  const { today } = await serviceBoard(context);
  const maraId = crypto.randomUUID();
  await serviceWrite(context, `/gifts/people/${maraId}`, { name: "Mara" });
  const gifts = [
    { title: "Blue scarf", person_id: maraId, price_cents: 2490, status: "bought" },
    { title: "Teapot", person_id: null, price_cents: 3500, status: "wrapped" },
    { title: "Book of poems", person_id: maraId, price_cents: 1800, status: "idea" },
    { title: "Handmade card", person_id: maraId, price_cents: null, status: "bought" },
  ];
  for (const gift of gifts) {
    await serviceWrite(context, `/gifts/gifts/${crypto.randomUUID()}`, gift);
  }
  const menu = async (title: string) => {
    await page.getByRole("button", { name: `More for ${title}` }).click();
    return page.getByRole("menu", { name: `More for ${title}` });
  };
  const book = "Book in the Budget Planner";

  await page.goto("/tools/gifts");
  // Offered only for a priced gift past the idea.
  await expect((await menu("Handmade card")).getByRole("menuitem")).toHaveText([
    "Edit gift",
    "Delete",
  ]);
  await page.keyboard.press("Escape");
  await tab(page, /^Ideas/).click();
  await expect((await menu("Book of poems")).getByRole("menuitem", { name: book })).toHaveCount(0);
  await page.keyboard.press("Escape");
  await tab(page, "Gifts").click();

  await (await menu("Blue scarf")).getByRole("menuitem", { name: book }).click();
  await expect(
    page.getByText("Booked as an expense in your Budget Planner", { exact: true }).first(),
  ).toBeVisible();
  await expect(giftRow(page, "Blue scarf")).toContainText("Mara · booked");
  await expect
    .poll(() => serviceExpenses(context))
    .toMatchObject([
      {
        kind: "expense",
        description: "Gift: Blue scarf for Mara",
        amount: { amount_cents: 2490 },
        booked_on: today,
        category_id: null,
      },
    ]);
  await expect((await menu("Blue scarf")).getByRole("menuitem", { name: book })).toHaveCount(0);
  await page.keyboard.press("Escape");

  // Offline the booking waits in the queue with the gift's mark, and both arrive.
  await context.setOffline(true);
  await (await menu("Teapot")).getByRole("menuitem", { name: book }).click();
  await expect(giftRow(page, "Teapot")).toContainText("No one yet · booked");
  await context.setOffline(false);
  await expect
    .poll(async () => (await serviceExpenses(context)).map((e) => e.description).sort())
    .toEqual(["Gift: Blue scarf for Mara", "Teapot"]);
  await expect
    .poll(async () => {
      const board = await page.request.get("/api/v1/gifts");
      const data = (
        (await board.json()) as { data: { gifts: { title: string; booked_at: string | null }[] } }
      ).data;
      return data.gifts
        .filter((gift) => gift.booked_at !== null)
        .map((gift) => gift.title)
        .sort();
    })
    .toEqual(["Blue scarf", "Teapot"]);

  // The planner lists both.
  await page.goto("/tools/budget-planner/transactions");
  await expect(page.locator(".qm-budget-booking").filter({ hasText: "Teapot" })).toBeVisible({
    timeout: 20_000,
  });
  await expect(page.locator(".qm-budget-booking").filter({ hasText: "Blue scarf" })).toBeVisible();
});

test("German, discreet mode across a reload, and no serious barrier", async ({ page }) => {
  test.setTimeout(120_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("gifts-de"), { words: german });
  await page.goto("/tools/gifts?tab=people");
  await expect(page.getByText("Noch niemand hier. Wen beschenkst du?")).toBeVisible();
  await addPerson(page, "Oma Hilde", "Jemand, den du beschenkst…");
  const idea = page.getByRole("textbox", { name: "Eine Geschenkidee…" });
  await idea.fill("Teeservice");
  await page.getByRole("textbox", { name: "Preis" }).fill("49,5");
  await idea.press("Enter");
  await expect(giftRow(page, "Teeservice")).toContainText("49,50\u00a0€");
  expect(await seriousViolations(page)).toEqual([]);

  await page.goto("/tools/gifts?tab=ideas");
  await expect(tab(page, "Ideen (1)")).toHaveAttribute("aria-selected", "true");
  await page
    .getByRole("button", { name: "Diskreter Modus: Namen und Ideen verschwimmen lassen" })
    .click();
  await expect(page.locator("html")).toHaveAttribute("data-gifts-discreet", "");
  const title = giftRow(page, "Teeservice").locator(".qm-gifts-secret").first();
  await expect(title).toHaveCSS("filter", "blur(6px)");
  await page.reload();
  await expect(page.locator("html")).toHaveAttribute("data-gifts-discreet", "");
  await expect(giftRow(page, "Teeservice").locator(".qm-gifts-secret").first()).toHaveCSS(
    "filter",
    "blur(6px)",
  );
  await page.screenshot({ path: "build/screens/gifts-de-discreet.png" });
  expect(await seriousViolations(page)).toEqual([]);
  await page.getByRole("button", { name: "Namen und Ideen wieder zeigen" }).click();
  await expect(page.locator("html")).not.toHaveAttribute("data-gifts-discreet", "");
  expect(await page.evaluate(() => localStorage.getItem("qm.gifts.discreet"))).toBeNull();
});

test("every tab and the person page read well in two worlds, winter and normal, compact and wide", async ({
  page,
  context,
}) => {
  test.setTimeout(300_000);
  await registerConfirmed(page, uniqueEmail("gifts-worlds"));
  const { today } = await serviceBoard(context);
  await page.goto("/tools/gifts?tab=people");
  await addPerson(page, "Mara");
  await quickLine(page, "A gift idea…", "Scarf", "24.90");
  const personPath = new URL(page.url()).pathname;
  await page.goto("/tools/gifts?tab=occasions");
  await page.getByRole("textbox", { name: "Christmas 2026, a wedding…" }).fill("Winter party");
  await page.getByLabel("Day", { exact: true }).fill(addDays(today, 5));
  await page.getByRole("textbox", { name: "Christmas 2026, a wedding…" }).press("Enter");
  await expect(page.getByRole("button", { name: /^Winter party/ })).toBeVisible();
  await page.getByRole("textbox", { name: "Set a budget for it…" }).fill("80");
  await page.getByRole("textbox", { name: "Set a budget for it…" }).press("Enter");
  await expect(page.locator(".qm-gifts-ring__centre")).toContainText("Left€80.00");

  // Mauve in the winter edition, forest in the normal one.
  for (const [world, label, winter] of [
    ["mauve", "Mauve", true],
    ["forest", "Forest", false],
  ] as const) {
    await page.getByRole("button", { name: "Your world" }).click();
    await page.getByRole("button", { name: `Use ${label}`, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    {
      await page.getByRole("button", { name: "Look" }).click();
      const toggle = page.getByRole("switch", { name: "Winter Edition" });
      if ((await toggle.getAttribute("aria-checked")) !== String(winter)) await toggle.click();
      await page.keyboard.press("Escape");
      await expect(page.locator(".qm-gifts")).toHaveAttribute("data-winter", winter ? "on" : "off");
      const edition = winter ? "winter" : "normal";
      for (const [width, size] of [
        [420, "compact"],
        [1440, "wide"],
      ] as const) {
        await page.setViewportSize({ width, height: 1000 });
        for (const name of ["gifts", "ideas", "people", "occasions"]) {
          await page.goto(`/tools/gifts?tab=${name}`);
          await expect(page.getByRole("tab", { selected: true })).toBeVisible();
          await page.screenshot({
            path: `build/screens/gifts-${world}-${edition}-${size}-${name}.png`,
            fullPage: true,
          });
          expect(await seriousViolations(page)).toEqual([]);
        }
        await page.goto(personPath);
        await expect(page.getByRole("heading", { name: "Mara", level: 1 })).toBeVisible();
        await page.screenshot({
          path: `build/screens/gifts-${world}-${edition}-${size}-person.png`,
          fullPage: true,
        });
        expect(await seriousViolations(page)).toEqual([]);
      }
    }
  }
});
