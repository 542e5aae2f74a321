// The planner's overview, reports and insights for a past month against the
// real service, on bookings written through it: the figures against the month
// before, the fullest budgets, the observations in their order, the shares by
// category; the dashboard widgets on their own page; the German pages, no
// serious barrier, and the overview in two worlds.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { serviceWrite } from "./support/finance";
import { uniqueEmail } from "./support/mail";

// March and February of last year: whole months, long past.
const year = new Date().getFullYear() - 1;
const march = `${year}-03`;

async function category(
  context: BrowserContext,
  name: string,
  kind: "expense" | "income",
  group: "fixed" | "flexible" = "flexible",
) {
  const id = crypto.randomUUID();
  await serviceWrite(context, `/finance/categories/${id}`, {
    name,
    kind,
    icon: "wallet",
    group_type: group,
    carryover: false,
    archived: false,
  });
  return id;
}

async function book(
  context: BrowserContext,
  kind: "income" | "expense" | "savings",
  date: string,
  cents: number,
  target: { category_id?: string; goal_id?: string },
) {
  await serviceWrite(context, `/finance/transactions/${crypto.randomUUID()}`, {
    kind,
    description: `${kind} on ${date}`,
    amount_cents: cents,
    booked_on: date,
    category_id: target.category_id ?? null,
    goal_id: target.goal_id ?? null,
    is_withdrawal: false,
    note: null,
  });
}

/** Food nearly full, rent paid as planned, spending up on February, a goal past its date. */
async function fixture(
  context: BrowserContext,
  names: { food: string; rent: string; goal: string },
) {
  const salary = await category(context, "Wages", "income");
  const food = await category(context, names.food, "expense");
  const rent = await category(context, names.rent, "expense", "fixed");
  for (const [id, cents] of [
    [food, 40000],
    [rent, 90000],
  ] as const) {
    await serviceWrite(context, `/finance/budget-versions/${crypto.randomUUID()}`, {
      category_id: id,
      effective_month: `${year}-01-01`,
      amount_cents: cents,
    });
  }
  const goal = crypto.randomUUID();
  await serviceWrite(context, `/finance/savings-goals/${goal}`, {
    name: names.goal,
    target_cents: 500000,
    starting_cents: 0,
    target_date: `${year}-06-30`,
    primary_goal: true,
    archived: false,
  });
  await book(context, "expense", `${year}-02-10`, 20000, { category_id: food });
  await book(context, "income", `${march}-01`, 200000, { category_id: salary });
  await book(context, "expense", `${march}-03`, 90000, { category_id: rent });
  await book(context, "expense", `${march}-12`, 38000, { category_id: food });
  await book(context, "savings", `${march}-20`, 30000, { goal_id: goal });
}

async function overview(page: Page, query = `?m=${march}`) {
  await page.goto(`/tools/budget-planner${query}`);
  await expect(page.locator("[data-tour='ovBudget']")).toBeVisible({ timeout: 20_000 });
}

test("overview, reports and insights of a past month", async ({ page, context }) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("budget-overview"));
  await fixture(context, { food: "Food", rent: "Rent", goal: "Bike" });

  await overview(page);
  const hero = page.locator("[data-tour='overview']");
  await expect(hero.getByRole("heading", { name: "Monthly Overview" })).toBeVisible();
  await expect(hero).toContainText(`March ${year}`);
  await expect(hero).toContainText("€2,000.00");
  await expect(hero).toContainText("€1,280.00");
  // 2,000 − 1,280 − 300 saved.
  await expect(hero).toContainText("€420.00");
  await expect(hero).toContainText("After €300.00 saved and €0.00 debt paid");
  await expect(hero).toContainText("+540 %");
  await expect(hero).toContainText("No previous baseline");

  const budget = page.locator("[data-tour='ovBudget']");
  const rows = budget.locator(".qm-budget-ov-budget");
  // Rent at 100 % is fuller than food at 95 % and leads.
  await expect(rows.nth(0)).toContainText("Rent");
  await expect(rows.nth(0)).toContainText("Paid as planned");
  await expect(rows.nth(1)).toContainText("Food");
  await expect(rows.nth(1)).toContainText("Almost full · €20.00 remaining");
  await expect(rows.nth(1)).toContainText("95 %");

  const insights = page.locator(".qm-budget-ov-card").filter({ hasText: "Monthly Insights" });
  await expect(insights.locator(".qm-budget-insight")).toHaveText([
    /Food is nearly full95 % of the budget used\./,
    /You spent 540 % more than in FebruaryCompared up to the same day of the month\./,
    /Bike is behind plan/,
  ]);
  const progress = page.locator("[data-tour='ovProgress']");
  await expect(progress).toContainText("15 %");
  await expect(progress).toContainText(`Saved and paid off · March ${year}`);

  await page.getByRole("link", { name: "Reports" }).first().click();
  await expect(page.getByRole("heading", { name: "Monthly trend" })).toBeVisible();
  const table = page.locator(".qm-budget-compare");
  await expect(table.getByRole("row", { name: /Expenses/ })).toContainText("€200.00");
  await expect(table.getByRole("row", { name: /Expenses/ })).toContainText("+540 %");
  const spending = page.locator(".qm-budget-card").filter({ hasText: "Spending by category" });
  await spending.getByText("Show data").click();
  // 900 of 1,280 is 70.3 %, 380 of it 29.7 %.
  await expect(spending.getByRole("row", { name: /Rent/ })).toContainText("70 %");
  await expect(spending.getByRole("row", { name: /Food/ })).toContainText("30 %");
  await spending.locator("a.qm-budget-legend__entry", { hasText: "Food" }).click();
  await expect(page).toHaveURL(/\/transactions\?.*category=/);
  await expect(page).toHaveURL(new RegExp(`m=${march}`));

  await page.getByRole("link", { name: "Insights" }).first().click();
  await expect(page.getByRole("heading", { name: "All insights" })).toBeVisible();
  const all = page.locator(".qm-budget-insight");
  await expect(all).toHaveCount(3);
  await expect(all.nth(2)).toContainText(
    // A passed date needs all that is left: 5,000 less the 300 saved.
    `No savings pace yet. €4,700.00 a month would reach it by June ${year}.`,
  );
  await all.nth(0).click();
  await expect(page).toHaveURL(new RegExp(`/budgets\\?m=${march}`));

  // All time has nothing before it to compare with.
  await page.goto("/tools/budget-planner/reports?p=all");
  await expect(page.getByText("All time has no previous period to compare with.")).toBeVisible({
    timeout: 20_000,
  });
});

test("the dashboard widgets small and large", async ({ page, context }) => {
  test.setTimeout(120_000);
  await registerConfirmed(page, uniqueEmail("budget-widgets"));
  await fixture(context, { food: "Food", rent: "Rent", goal: "Bike" });
  await page.goto("/dev/planner-widgets");
  const frame = (name: string, size: string) =>
    page.locator(`[data-widget='${name}'][data-size='${size}']`);
  await expect(frame("monthly_overview", "Wide")).toContainText("Monthly Overview", {
    timeout: 20_000,
  });
  await expect(frame("monthly_overview", "Wide")).toContainText("Savings rate");
  await expect(frame("upcoming_bills", "S")).toContainText("No scheduled bills in this period.");
  await expect(frame("savings_goal", "M")).toContainText("Bike");
  await expect(frame("savings_goal", "M")).toContainText("Add contribution");
  await expect(frame("savings_goal_removed", "S")).toContainText(
    "This savings goal was removed. You can remove the widget in edit mode.",
  );
  const chooser = frame("savings_goal_chooser", "M");
  await expect(chooser).toContainText("Which savings goal should this widget show?");
  await expect(chooser.getByRole("button", { name: /Bike/ })).toBeDisabled();
  await expect(chooser).toContainText("On your dashboard");
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/budget-widgets.png", fullPage: true });
});

test("German overview, no serious barrier, in two worlds", async ({ page, context }) => {
  test.setTimeout(180_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("budget-overview-de"), { words: german });
  await fixture(context, { food: "Essen", rent: "Miete", goal: "Fahrrad" });

  await overview(page);
  const hero = page.locator("[data-tour='overview']");
  await expect(hero.getByRole("heading", { name: "Monatsüberblick" })).toBeVisible();
  await expect(hero).toContainText("2.000,00\u00a0€");
  await expect(page.locator(".qm-budget-insight").nth(1)).toContainText(
    "Du hast 540 % mehr ausgegeben als im Februar",
  );
  expect(await seriousViolations(page)).toEqual([]);
  await page.goto(`/tools/budget-planner/reports?m=${march}`);
  await expect(page.getByRole("heading", { name: "Monatsverlauf" })).toBeVisible({
    timeout: 20_000,
  });
  expect(await seriousViolations(page)).toEqual([]);
  await page.goto(`/tools/budget-planner/insights?m=${march}`);
  await expect(page.getByRole("heading", { name: "Alle Hinweise" })).toBeVisible({
    timeout: 20_000,
  });
  expect(await seriousViolations(page)).toEqual([]);

  for (const [world, label] of [
    ["mauve", "Mauve verwenden"],
    ["forest", "Wald verwenden"],
  ] as const) {
    await page.getByRole("button", { name: "Deine Welt" }).click();
    await page.getByRole("button", { name: label, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    await overview(page);
    await page.screenshot({ path: `build/screens/budget-${world}-overview.png`, fullPage: true });
  }
});
