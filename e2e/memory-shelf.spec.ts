// The memory shelf in real pages against the real service: jars stand in
// their cases, a closed jar opens on the little wins page, and a memory is
// drawn from all jars; in English and German, in two worlds.
import { expect, test, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";
import { serviceBatch, serviceWrite, winNotes } from "./support/service";

async function openShelf(page: Page) {
  await page.goto("/tools/memory-shelf");
  await expect(page.getByRole("heading", { name: /^(Shelf|Regal) 1$/ })).toBeVisible();
}

/** Waits until every jar with notes shows its stars; a busy machine lays out full jars slowly. */
async function starsDrawn(page: Page, count: number) {
  await expect(page.locator(".qm-shelf-jar__star")).toHaveCount(count, { timeout: 60_000 });
}

test("a closed jar stands on the shelf, opens its page, and a memory is drawn", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("shelf"));
  await openShelf(page);
  await expect(page.getByText("1 jar · 0 little wins")).toBeVisible();
  await expect(
    page.getByText(
      "Your jar is still empty. Add your first little win, and it will be waiting here.",
    ),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "A random memory from all jars" })).toBeDisabled();

  // Thirty notes close the first jar; the thirty-first goes into the next one.
  await serviceBatch(context, winNotes(31));
  await openShelf(page);
  await expect(page.getByText("2 jars · 31 little wins")).toBeVisible();
  await starsDrawn(page, 31);
  const closed = page.getByRole("button", { name: "Open Jar No. 01" });
  await expect(closed).toHaveAttribute("data-closed", "yes");
  await expect(page.getByRole("button", { name: "Open Jar No. 02" })).toHaveAttribute(
    "data-closed",
    "no",
  );
  await page.screenshot({ path: "build/screens/shelf-mauve.png", fullPage: true });

  const first = (await context.request.get("/api/v1/wins").then((r) => r.json())) as {
    data: { jars: { id: string }[] };
  };
  await closed.click();
  await expect(page).toHaveURL(
    new RegExp(`/tools/little-wins\\?jar=${first.data.jars[0]?.id ?? "none"}$`),
  );

  // A memory from all jars, and another that is not the same.
  await openShelf(page);
  await page.getByRole("button", { name: "A random memory from all jars" }).click();
  const dialog = page.getByRole("dialog", { name: "A memory from your jar" });
  const text = dialog.getByText(/^Little win \d+$/);
  await expect(text).toBeVisible();
  await expect(dialog.getByText(/ · From “Jar No. 0[12]”$/)).toBeVisible();
  const drawn = await text.textContent();
  await dialog.getByRole("button", { name: "Another one" }).click();
  await expect(text).not.toHaveText(drawn ?? "");
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();

  // The quill world: eleven jars a case, with the books and lantern before it.
  await serviceWrite(context, "PATCH", "/me", { theme: "quill" });
  await serviceBatch(context, winNotes(30 * 10, 32));
  await openShelf(page);
  await expect(page.getByText("12 jars · 331 little wins")).toBeVisible();
  await expect(page.getByRole("heading", { name: "Shelf 2" })).toBeVisible();
  await expect(
    page.getByRole("region", { name: "Shelf 2" }).getByRole("button", { name: /^Open / }),
  ).toHaveCount(1);
  await expect(page.locator(".qm-shelf-case__front")).toHaveCount(2);
  await starsDrawn(page, 331);
  await page.screenshot({ path: "build/screens/shelf-quill.png", fullPage: true });
});

test("the shelf speaks German and passes the accessibility check", async ({ page, context }) => {
  test.setTimeout(120_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("regal"), { words: german });
  await serviceBatch(context, winNotes(3));
  await openShelf(page);
  await expect(page.getByText("1 Glas · 3 kleine Erfolge")).toBeVisible();
  await expect(page.getByRole("button", { name: "Glas Nr. 01 öffnen" })).toBeVisible();
  await starsDrawn(page, 3);
  expect(await seriousViolations(page)).toEqual([]);
  await page.getByRole("button", { name: "Eine zufällige Erinnerung aus allen Gläsern" }).click();
  const dialog = page.getByRole("dialog", { name: "Eine Erinnerung aus deinem Glas" });
  await expect(dialog.getByText(/ · Aus „Glas Nr. 01“$/)).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/shelf-german.png" });
});
