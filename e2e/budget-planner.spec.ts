// The budget planner in real pages against the real service: settings,
// categories, bookings typed either way, filters kept in the address,
// recurring bills paid and opened again, bookings made offline, a refused
// delete, the German pages and two worlds.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { choose, editor, openPlanner, read, serviceWrite } from "./support/finance";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

interface Booking {
  id: string;
  description: string;
  amount: { amount_cents: number };
  category_id: string | null;
  recurring_rule_id: string | null;
  occurrence_date: string | null;
}

const bookings = (context: BrowserContext) =>
  read<Booking[]>(context, "/finance/transactions?limit=200");

async function addBooking(page: Page, amount: string, description: string, category?: string) {
  await page.getByRole("button", { name: /Quick add/ }).click();
  await expect(editor(page).getByRole("heading", { name: "New transaction" })).toBeVisible();
  await editor(page).getByLabel("Amount").fill(amount);
  await editor(page).getByLabel("Description").fill(description);
  if (category) await choose(page, editor(page), "Category", category);
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page)).toHaveCount(0);
}

function row(page: Page, description: string) {
  return page.locator(".qm-budget-booking").filter({ hasText: description });
}

test("settings, categories, a booking typed 1.234,5, edit, undo, filters and a refused delete", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("budget"));

  await openPlanner(page, "settings", "Settings");
  await expect(page.getByRole("button", { name: "Save settings" })).toBeDisabled();
  await choose(page, page, "Currency", "USD");
  await expect(page.getByText("Amounts stay as they are; only the symbol changes.")).toBeVisible();
  await expect(page.getByText("Amounts will look like $1,234.50")).toBeVisible();
  await page.getByRole("button", { name: "Save settings" }).click();
  await expect(page.getByText("Planner settings saved")).toBeVisible();
  expect(await read<{ currency: string }>(context, "/finance/settings")).toMatchObject({
    currency: "USD",
  });

  // A category of one's own, archived and restored.
  await page.getByRole("link", { name: "Categories" }).click();
  await expect(page.getByText("We started you with a few common categories.")).toBeVisible();
  const expenses = page.locator(".qm-budget-card").filter({ hasText: "Expense categories" });
  await expenses.getByRole("button", { name: "Add category" }).click();
  await editor(page).getByLabel("Name").fill("groceries");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(editor(page).getByText("You already have a category with this name.")).toBeVisible();
  await editor(page).getByLabel("Name").fill("Books");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(page.getByRole("button", { name: "Edit Books" })).toBeVisible();
  await page.getByRole("button", { name: "Edit Books" }).click();
  await editor(page).getByRole("switch", { name: "Archived" }).click();
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(page.getByRole("button", { name: "Edit Books" })).toHaveCount(0);
  await page.getByRole("switch", { name: "Show archived categories" }).click();
  await page.getByRole("button", { name: "Restore Books" }).click();
  await expect(page.getByRole("button", { name: "Restore Books" })).toHaveCount(0);
  await expect
    .poll(async () =>
      (await read<{ name: string; archived: boolean }[]>(context, "/finance/categories")).find(
        (c) => c.name === "Books",
      ),
    )
    .toMatchObject({ archived: false });

  // A booking typed the German way, edited, deleted and brought back.
  await page.getByRole("link", { name: "Transactions" }).click();
  await expect(page.getByText("No transactions in the selected period.")).toBeVisible();
  await addBooking(page, "1.234,5", "Rewe", "Groceries");
  await expect(row(page, "Rewe").getByRole("button")).toHaveAccessibleName(
    /^Edit Rewe, −\$1,234\.50, /,
  );
  await expect(page.getByText("1 transaction in this period")).toBeVisible();
  await expect(page.getByText("In $0.00 · Out $1,234.50")).toBeVisible();
  await expect
    .poll(async () => (await bookings(context)).map((b) => b.amount.amount_cents))
    .toEqual([123450]);

  await row(page, "Rewe").click();
  await expect(editor(page).getByLabel("Amount")).toHaveValue("1234.50");
  await editor(page).getByLabel("Description").fill("Rewe market");
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(row(page, "Rewe market")).toBeVisible();

  await row(page, "Rewe market").click();
  await editor(page).getByRole("button", { name: "Delete" }).click();
  await expect(
    editor(page).getByText("Delete this booking? It changes your totals."),
  ).toBeVisible();
  await editor(page).getByRole("button", { name: "Delete" }).click();
  await expect(row(page, "Rewe market")).toHaveCount(0);
  await page.getByRole("button", { name: "Undo deleting booking “Rewe market”" }).click();
  await expect(row(page, "Rewe market")).toBeVisible();
  await expect
    .poll(async () => (await bookings(context)).map((b) => b.description))
    .toEqual(["Rewe market"]);

  // Filters live in the address.
  await page.getByLabel("Search transactions").fill("market");
  await expect(page).toHaveURL(/[?&]q=market/);
  await choose(page, page, "Type", "Income");
  await expect(page).toHaveURL(/[?&]kind=income/);
  await expect(page.getByText("Nothing matches these filters.")).toBeVisible();
  await page.reload();
  await expect(page.getByText("Nothing matches these filters.")).toBeVisible();
  await page.getByRole("button", { name: "Clear filters" }).click();
  await expect(row(page, "Rewe market")).toBeVisible();
  await expect(page).not.toHaveURL(/[?&](q|kind)=/);

  // Another device books on a category this page does not know is in use.
  await page.getByRole("link", { name: "Categories" }).click();
  const books = (await read<{ id: string; name: string }[]>(context, "/finance/categories")).find(
    (c) => c.name === "Books",
  );
  await serviceWrite(context, "/finance/transactions/0193f3a0-0000-7000-8000-00000000b00c", {
    kind: "expense",
    description: "Novel",
    amount_cents: 1200,
    booked_on: new Date().toISOString().slice(0, 10),
    note: null,
    category_id: books?.id,
  });
  await page.getByRole("button", { name: "Edit Books" }).click();
  await editor(page).getByRole("button", { name: "Delete" }).click();
  await expect(editor(page).getByText("Delete this category and its budgets?")).toBeVisible();
  await editor(page).getByRole("button", { name: "Delete" }).click();
  await expect(page.getByText("Could not save category “Books”", { exact: true })).toBeVisible();
  await expect(page.getByRole("button", { name: "Edit Books" })).toBeVisible();
});

test("a rule first due 31 January is paid in February, with another amount, and open again", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("budget-bills"));
  const now = new Date();
  const year = now.getMonth() >= 2 ? now.getFullYear() : now.getFullYear() - 1;
  const monthsBack = (now.getFullYear() - year) * 12 + now.getMonth();

  await openPlanner(page, "recurring", "Recurring Bills");
  await expect(
    page.getByText("Add rent, subscriptions or your salary once; the due dates follow."),
  ).toBeVisible();
  await page.getByRole("button", { name: "Add recurring bill" }).first().click();
  await editor(page).getByLabel("Description").fill("Rent");
  await editor(page).getByLabel("Amount").fill("900");
  await editor(page)
    .getByRole("button", { name: /First due date/ })
    .click();
  for (let i = 0; i < monthsBack; i += 1) await page.keyboard.press("PageUp");
  await page.locator(`[data-date="${year}-01-31"]`).click();
  await editor(page).getByRole("button", { name: "Save" }).click();
  await expect(page.getByText("Monthly on day 31")).toBeVisible();

  await page.goto(`/tools/budget-planner/recurring?m=${year}-02`);
  const february = page.locator(`.qm-budget-due[data-date="${year}-02-28"]`);
  await expect(february).toBeVisible();
  await february.getByRole("button", { name: /^Mark Rent paid, due / }).click();
  await expect(page.getByText("Rent marked as paid · €900.00")).toBeVisible();
  await expect(february).toHaveAttribute("data-status", "paid");
  await expect
    .poll(async () =>
      (await bookings(context)).map((b) => [b.occurrence_date, b.amount.amount_cents]),
    )
    .toEqual([[`${year}-02-28`, 90000]]);

  await february.getByRole("button", { name: /^Mark Rent of .* as open again$/ }).click();
  await expect(page.getByText("Rent is open again.")).toBeVisible();
  await expect(february).toHaveAttribute("data-status", "open");
  await expect.poll(async () => (await bookings(context)).length).toBe(0);

  await february.getByRole("button", { name: "Mark Rent paid with a different amount" }).click();
  await expect(editor(page).getByRole("heading", { name: "Mark Rent paid" })).toBeVisible();
  await editor(page).getByLabel("Amount paid").fill("0");
  await editor(page).getByRole("button", { name: "Mark paid" }).click();
  await expect(
    editor(page).getByText("Enter an amount between 0.01 and 9,999,999,999.99."),
  ).toBeVisible();
  await editor(page).getByLabel("Amount paid").fill("850,00");
  await editor(page).getByRole("button", { name: "Mark paid" }).click();
  await expect(february.locator("s")).toHaveText("€900.00");
  await expect(february).toContainText("€850.00");
  await expect
    .poll(async () =>
      (await bookings(context)).map((b) => [b.occurrence_date, b.amount.amount_cents]),
    )
    .toEqual([[`${year}-02-28`, 85000]]);
});

test("three bookings made offline wait on the device and arrive after reconnecting", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("budget-offline"));
  await openPlanner(page, "transactions", "Transactions");
  await context.setOffline(true);
  for (const [amount, text] of [
    ["4,20", "Bakery"],
    ["12.5", "Cinema"],
    ["1.000", "Laptop"],
  ] as const) {
    await addBooking(page, amount, text);
    await expect(row(page, text).getByRole("img", { name: "Waiting to sync" })).toBeVisible();
  }
  await expect(page.getByText("3 transactions in this period")).toBeVisible();
  await context.setOffline(false);
  await expect
    .poll(
      async () => (await bookings(context)).map((b) => b.amount.amount_cents).sort((a, b) => a - b),
      {
        timeout: 60_000,
      },
    )
    .toEqual([420, 1250, 100000]);
  await expect(page.getByRole("img", { name: "Waiting to sync" })).toHaveCount(0, {
    timeout: 30_000,
  });
});

test("German pages, no serious barrier, and both pages in two worlds", async ({ page }) => {
  test.setTimeout(180_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("budget-de"), { words: german });
  await openPlanner(page, "transactions", "Buchungen");
  await page.getByRole("button", { name: /Schnell erfassen/ }).click();
  await editor(page).getByLabel("Betrag").fill("24,99");
  await editor(page).getByLabel("Beschreibung").fill("Bäckerei");
  await editor(page).getByRole("button", { name: "Speichern" }).click();
  await expect(row(page, "Bäckerei").getByRole("button")).toHaveAccessibleName(
    /^Bäckerei bearbeiten, −24,99\u00a0€, /,
  );
  await expect(page.getByText("1 Buchung in diesem Zeitraum")).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);

  await page.getByRole("link", { name: "Wiederkehrende Rechnungen" }).click();
  await expect(page.getByText("Geplant heißt nicht bezahlt")).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);

  for (const [world, label] of [
    ["mauve", "Mauve verwenden"],
    ["forest", "Wald verwenden"],
  ] as const) {
    await page.getByRole("button", { name: "Deine Welt" }).click();
    await page.getByRole("button", { name: label, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const section of ["transactions", "recurring"]) {
      await page.goto(`/tools/budget-planner/${section}`);
      await expect(page.locator(".qm-budget-card").first()).toBeVisible();
      await page.screenshot({
        path: `build/screens/budget-${world}-${section}.png`,
        fullPage: true,
      });
    }
  }
});
