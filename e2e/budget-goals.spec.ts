// Budgets, savings goals and debts in real pages against the real service:
// a budget for following months, a one-month exception and the months around
// it, the rest carried from February, contributions and a refused withdrawal,
// a charge and payments on a debt, a budget saved offline, the German pages
// and the trees in two worlds.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { choose, editor, openPlanner, read, serviceWrite } from "./support/finance";
import { uniqueEmail } from "./support/mail";

interface Budgets {
  versions: { category_id: string; effective_month: string; amount: { amount_cents: number } }[];
  overrides: { category_id: string; month: string; amount: { amount_cents: number } }[];
}

// Whole months of last year: none of them is running or in the future.
const year = new Date().getFullYear() - 1;
const month = (m: number) => `${year}-${String(m).padStart(2, "0")}`;

async function category(context: BrowserContext, name: string, carryover = false) {
  const id = crypto.randomUUID();
  await serviceWrite(context, `/finance/categories/${id}`, {
    name,
    kind: "expense",
    icon: "wallet",
    group_type: "flexible",
    carryover,
    archived: false,
  });
  return id;
}

async function expense(context: BrowserContext, categoryId: string, date: string, cents: number) {
  await serviceWrite(context, `/finance/transactions/${crypto.randomUUID()}`, {
    kind: "expense",
    description: `Spent on ${date}`,
    amount_cents: cents,
    booked_on: date,
    category_id: categoryId,
    note: null,
  });
}

const budgets = async (context: BrowserContext) => {
  const b = await read<Budgets>(context, "/finance/budgets");
  return {
    versions: b.versions.map((v) => [v.effective_month, v.amount.amount_cents]).sort(),
    overrides: b.overrides.map((o) => [o.month, o.amount.amount_cents]).sort(),
  };
};

const statusCard = (page: Page, name: string) =>
  page.locator(".qm-budget-status").filter({ hasText: name });

async function showMonth(page: Page, m: string) {
  await page.goto(`/tools/budget-planner/budgets?m=${m}`);
  await expect(page.getByRole("heading", { name: "Budget vs. Actual" })).toBeVisible({
    timeout: 20_000,
  });
}

test("a budget from April, a May exception, the months around it and the rest carried from February", async ({
  page,
  context,
}) => {
  test.setTimeout(240_000);
  await registerConfirmed(page, uniqueEmail("budget-months"));
  await openPlanner(page, "budgets", "Budgets");
  await category(context, "Food");
  const holidays = await category(context, "Holidays", true);
  // Holidays: 100.00 a month from January; 60 spent in January, 130 in February.
  await serviceWrite(context, `/finance/budget-versions/${crypto.randomUUID()}`, {
    category_id: holidays,
    effective_month: `${month(1)}-01`,
    amount_cents: 10000,
  });
  await expense(context, holidays, `${month(1)}-20`, 6000);
  await expense(context, holidays, `${month(2)}-03`, 13000);

  await showMonth(page, month(3));
  await expect(statusCard(page, "Holidays")).toContainText("€0.00 / €110.00");
  await expect(statusCard(page, "Holidays")).toContainText("+€10.00 from February");

  // A budget for following months, set from April.
  await showMonth(page, month(4));
  await page.getByRole("button", { name: "Set monthly budget" }).first().click();
  await expect(editor(page).getByRole("heading", { name: "Monthly budget" })).toBeVisible();
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page).getByText("Choose a category").last()).toBeVisible();
  await choose(page, editor(page), "Category", "Food");
  await editor(page).getByLabel("Monthly amount").fill("300");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page)).toHaveCount(0);
  await expect(
    page.getByText("Budget for Food set to €300.00", { exact: true }).first(),
  ).toBeVisible();
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €300.00");

  // May only: 250 as a one-month exception.
  await page.getByRole("button", { name: "Next month" }).click();
  await statusCard(page, "Food").getByRole("button").click();
  await expect(editor(page).getByLabel("Monthly amount")).toHaveValue("300.00");
  await editor(page).getByLabel("Monthly amount").fill("250");
  const following = editor(page).getByRole("checkbox", {
    name: /Use this budget for following months/,
  });
  await following.click();
  await expect(
    editor(page).getByText(/^Only for May \d{4}, as a one-month exception\.$/),
  ).toBeVisible();
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €250.00");
  await expect
    .poll(() => budgets(context))
    .toEqual({
      versions: [
        [`${month(1)}-01`, 10000],
        [`${month(4)}-01`, 30000],
      ],
      overrides: [[`${month(5)}-01`, 25000]],
    });

  for (const [m, text] of [
    [month(3), "No budget set"],
    [month(4), "€0.00 / €300.00"],
    [month(5), "€0.00 / €250.00"],
    [month(6), "€0.00 / €300.00"],
  ] as const) {
    await showMonth(page, m);
    await expect(statusCard(page, "Food")).toContainText(text);
  }

  // A budget for following months set in May takes the exception away with it.
  await showMonth(page, month(5));
  await statusCard(page, "Food").getByRole("button").click();
  await expect(
    editor(page).getByText("This month has a one-off exception of €250.00."),
  ).toBeVisible();
  await editor(page).getByLabel("Monthly amount").fill("280");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €280.00");
  await expect
    .poll(() => budgets(context))
    .toEqual({
      versions: [
        [`${month(1)}-01`, 10000],
        [`${month(4)}-01`, 30000],
        [`${month(5)}-01`, 28000],
      ],
      overrides: [],
    });
  await showMonth(page, month(6));
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €280.00");
});

test("a goal grows by a contribution and refuses a withdrawal; a debt takes a charge and payments", async ({
  page,
  context,
}) => {
  test.setTimeout(240_000);
  await registerConfirmed(page, uniqueEmail("budget-goals"));
  await openPlanner(page, "savings", "Savings Goals");
  await page.getByRole("button", { name: "Create savings goal" }).click();
  await editor(page).getByLabel("Goal name").fill("Trip");
  await editor(page).getByLabel("Target amount").fill("1.000");
  await editor(page).getByLabel("Already saved").fill("200");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(
    page.getByText("savings goal “Trip” planted", { exact: true }).first(),
  ).toBeVisible();
  const trip = page.getByRole("article", { name: "Trip" });
  await expect(trip).toContainText("€200.00 of €1,000.00");
  await expect(trip).toContainText("Primary goal");
  await expect(trip.getByRole("img", { name: "Sapling" })).toBeVisible();

  await trip.getByRole("button", { name: "Add contribution" }).click();
  await editor(page).getByLabel("Amount").fill("300");
  await editor(page).getByLabel("Description").fill("Summer savings");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page)).toHaveCount(0);
  await expect(trip).toContainText("€500.00 of €1,000.00");
  await expect(trip).toContainText("50 %");
  await expect(trip.getByRole("img", { name: "Growing" })).toBeVisible();

  await trip.getByRole("button", { name: "Withdraw" }).click();
  await editor(page).getByLabel("Amount").fill("600");
  await editor(page).getByLabel("Description").fill("Too much");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page).getByRole("alert")).toHaveText(
    "That would take the savings goal below zero.",
  );
  await editor(page).getByRole("button", { name: "Cancel" }).click();
  await expect(trip).toContainText("€500.00 of €1,000.00");

  await openPlanner(page, "debts", "Debts");
  await page.getByRole("button", { name: "Register a debt" }).click();
  await editor(page).getByLabel("Debt name").fill("Car loan");
  await editor(page).getByLabel("Opening amount").fill("1000");
  await editor(page).getByRole("button", { name: "Save" }).click();
  const loan = page.getByRole("article", { name: "Car loan" });
  await expect(loan).toContainText("€1,000.00");

  await loan.getByRole("button", { name: "Record charge" }).click();
  await expect(editor(page).getByRole("heading", { name: "Record a charge" })).toBeVisible();
  await editor(page).getByLabel("Amount").fill("50");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(page.getByText("€50.00 added to Car loan", { exact: true }).first()).toBeVisible();
  await expect(page.locator(".qm-budget-charge")).toContainText("+€50.00");

  await loan.getByRole("button", { name: "Record payment" }).click();
  await editor(page).getByLabel("Amount").fill("200");
  await editor(page).getByLabel("Description").fill("First rate");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(loan).toContainText("€200.00 of €1,050.00 repaid · €50.00 added");
  await expect(loan).toContainText("€850.00");

  await loan.getByRole("button", { name: "Record payment" }).click();
  await editor(page).getByLabel("Amount").fill("900");
  await editor(page).getByLabel("Description").fill("Too much");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page).getByRole("alert")).toHaveText(
    "Payments would exceed what is owed on this debt.",
  );
  await editor(page).getByRole("button", { name: "Cancel" }).click();

  await expect
    .poll(async () =>
      (
        await read<{ kind: string; amount: { amount_cents: number } }[]>(
          context,
          "/finance/transactions?limit=200",
        )
      )
        .map((t) => [t.kind, t.amount.amount_cents])
        .sort(),
    )
    .toEqual([
      ["debt_payment", 20000],
      ["savings", 30000],
    ]);
  const [stored] = await read<{ charges: { amount: { amount_cents: number } }[] }[]>(
    context,
    "/finance/debts",
  );
  expect(stored?.charges.map((c) => c.amount.amount_cents)).toEqual([5000]);
});

test("a budget saved offline shows at once and reaches the service after reconnecting", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("budget-offline-plan"));
  await category(context, "Food");
  await openPlanner(page, "budgets", "Budgets");
  await context.setOffline(true);
  await page.getByRole("button", { name: "Set monthly budget" }).first().click();
  await choose(page, editor(page), "Category", "Food");
  await editor(page).getByLabel("Monthly amount").fill("120");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €120.00");
  await expect(
    page
      .getByText("Saved on this device. It syncs when you are back online.", { exact: true })
      .first(),
  ).toBeVisible();
  expect((await budgets(context)).versions).toEqual([]);
  await context.setOffline(false);
  await expect
    .poll(async () => (await budgets(context)).versions.map(([, cents]) => cents), {
      timeout: 60_000,
    })
    .toEqual([12000]);
  await expect(statusCard(page, "Food")).toContainText("€0.00 / €120.00");
});

test("German pages, no serious barrier, and the trees in two worlds", async ({ page, context }) => {
  test.setTimeout(240_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("budget-trees"), { words: german });
  const food = await category(context, "Wochenmarkt");
  const now = new Date();
  const current = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}`;
  await serviceWrite(context, `/finance/budget-versions/${crypto.randomUUID()}`, {
    category_id: food,
    effective_month: `${current}-01`,
    amount_cents: 40000,
  });
  await expense(context, food, `${current}-01`, 37000);
  // One goal per look: a seedling, a growing tree, a nearly grown one and a gilded one.
  for (const [name, starting, primary] of [
    ["Polster", 0, false],
    ["Fahrrad", 40000, true],
    ["Urlaub", 95000, false],
    ["Laptop", 100000, false],
  ] as const) {
    await serviceWrite(context, `/finance/savings-goals/${crypto.randomUUID()}`, {
      name,
      target_cents: 100000,
      starting_cents: starting,
      target_date: null,
      primary_goal: primary,
      archived: false,
    });
  }

  await openPlanner(page, "budgets", "Budgets");
  await expect(statusCard(page, "Wochenmarkt")).toContainText("370,00\u00a0€ / 400,00\u00a0€");
  await expect(statusCard(page, "Wochenmarkt")).toContainText(
    "Fast aufgebraucht · noch 30,00\u00a0€",
  );
  expect(await seriousViolations(page)).toEqual([]);

  await page.getByRole("link", { name: "Sparziele" }).click();
  await expect(page.getByRole("article", { name: "Laptop" })).toContainText("Erreicht");
  await expect(page.getByRole("article", { name: "Fahrrad" })).toContainText(
    "400,00\u00a0€ von 1.000,00\u00a0€",
  );
  expect(await seriousViolations(page)).toEqual([]);

  for (const [world, label] of [
    ["mauve", "Mauve verwenden"],
    ["forest", "Wald verwenden"],
  ] as const) {
    await page.getByRole("button", { name: "Deine Welt" }).click();
    await page.getByRole("button", { name: label, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const section of ["budgets", "savings"]) {
      await page.goto(`/tools/budget-planner/${section}`);
      await expect(page.locator(".qm-budget-card").first()).toBeVisible({ timeout: 20_000 });
      await page.screenshot({
        path: `build/screens/budget-${world}-${section}.png`,
        fullPage: true,
      });
    }
  }
});
