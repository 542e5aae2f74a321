// The account pages in real pages against the real service: a person changes
// their profile, address and password, takes their data with them as a ZIP,
// and deletes the account so that it is gone for good; offline, in a second
// tab, in German and in two worlds.
import { statSync } from "node:fs";
import { expect, test, type Locator, type Page } from "@playwright/test";
import { sizeText } from "../apps/web/src/account/model/size";
import { english, german, password, register, registerConfirmed, signIn } from "./support/account";
import { seriousViolations } from "./support/axe";
import { linkFromMail, uniqueEmail } from "./support/mail";

function section(page: Page, title: string): Locator {
  return page
    .locator(".qm-settings-section")
    .filter({ has: page.getByRole("heading", { name: title, exact: true }) });
}

function exportTitle(page: Page): Locator {
  return page.locator(".qm-export__title");
}

/** Requests an export on the privacy page and waits until it is ready. */
async function exportUntilReady(page: Page): Promise<void> {
  await page.goto("/settings/privacy");
  await expect(exportTitle(page)).toHaveText("Your Archive, Whenever You Want It");
  await page.getByRole("button", { name: "Request export" }).click();
  await expect(exportTitle(page)).toHaveText("Your Archive Is Ready", { timeout: 60_000 });
}

test("the profile, the address through the mailed link and the password change", async ({
  page,
  browser,
}) => {
  test.setTimeout(180_000);
  const email = uniqueEmail("account");
  await registerConfirmed(page, email);
  await page.goto("/settings/account");
  await expect(page).toHaveTitle(/Account settings/);

  const profile = section(page, "Profile and Region");
  const save = profile.getByRole("button", { name: "Save changes" });
  await expect(save).toBeDisabled();
  await profile.getByLabel("Name").fill("  Grace  ");
  await save.click();
  await expect(profile.getByText("Your changes have been saved.")).toBeVisible();
  await page.reload();
  await expect(section(page, "Profile and Region").getByLabel("Name")).toHaveValue("Grace");

  // A second device stays signed in until the password changes.
  const other = await browser.newPage();
  await other.goto("/login");
  await signIn(other, email);
  await expect(other).toHaveURL(/\/$/, { timeout: 30_000 });

  const address = section(page, "Email Address");
  await expect(address.getByText(`You sign in with ${email}.`)).toBeVisible();
  const newEmail = uniqueEmail("account-new");
  await address.getByLabel("New email address").fill(newEmail);
  await address.getByLabel("Current password").fill("not my password");
  await address.getByRole("button", { name: "Change email" }).click();
  // The service's refusal stands on the password field.
  await expect(address.getByLabel("Current password")).toHaveAttribute("aria-invalid", "true");
  await expect(address.getByRole("alert")).toHaveText(/password is not correct/);
  await expect(address.getByText(/Almost done/)).toHaveCount(0);
  await address.getByLabel("Current password").fill(password);
  await address.getByRole("button", { name: "Change email" }).click();
  await expect(
    address.getByText(`Almost done. Open the link we sent to ${newEmail} to finish the change.`),
  ).toBeVisible();
  await expect(address.getByLabel("New email address")).toHaveValue("");
  await page.goto(await linkFromMail(newEmail, "/auth/email/change"));
  await expect(page.getByRole("heading", { name: "Your New Email Is Confirmed" })).toBeVisible();

  await page.goto("/settings/account");
  await expect(page.getByText(`You sign in with ${newEmail}.`)).toBeVisible({ timeout: 15_000 });
  const secret = section(page, "Password");
  await secret.getByLabel("Current password").fill(password);
  await secret.getByLabel("New password", { exact: true }).fill("a new and calm password");
  await secret.getByLabel("Repeat new password").fill("a different password!");
  await secret.getByRole("button", { name: "Change password" }).click();
  await expect(secret.getByText("The passwords do not match.")).toBeVisible();
  await secret.getByLabel("Repeat new password").fill("a new and calm password");
  await secret.getByRole("button", { name: "Change password" }).click();
  await expect(secret.getByText("Your password has been changed.")).toBeVisible();
  await expect(secret.getByLabel("Current password")).toHaveValue("");

  // This page is still signed in; the other device is not.
  await page.reload();
  await expect(page.getByText(`You sign in with ${newEmail}.`)).toBeVisible();
  await other.goto("/settings/account");
  await expect(other).toHaveURL(/\/login/);
  await other.close();
});

test("an export is built, downloaded at the shown size, and limited to one an hour", async ({
  page,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("export"));

  // Two quick presses send one request.
  let requests = 0;
  page.on("request", (request) => {
    if (request.method() === "POST" && request.url().endsWith("/api/v1/me/exports")) requests++;
  });
  await page.goto("/settings/privacy");
  await expect(exportTitle(page)).toHaveText("Your Archive, Whenever You Want It");
  await page.getByRole("button", { name: "Request export" }).dblclick();
  await expect(exportTitle(page)).toHaveText(/Gathering Your Data|Your Archive Is Ready/);
  await expect(exportTitle(page)).toHaveText("Your Archive Is Ready", { timeout: 60_000 });
  expect(requests).toBe(1);

  const shown = await page.getByText(/^ZIP file, /).textContent();
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: "Download ZIP" }).click(),
  ]);
  expect(download.suggestedFilename()).toMatch(/\.zip$/);
  const bytes = statSync(await download.path()).size;
  expect(shown).toBe(`ZIP file, ${sizeText(bytes, "en", (n) => `${n} bytes`)}`);
  await expect(page).toHaveURL(/\/settings\/privacy/);

  // The page the mail opens, for an export that does not exist.
  await page.goto("/settings/privacy?export=0190f4a2-7c1e-7a3b-9c4d-00000000dead#export");
  await expect(exportTitle(page)).toHaveText("This Link Has No Export");
  await page.getByRole("button", { name: "Request export" }).click();
  await expect(exportTitle(page)).toHaveText("One Export per Hour");
  await expect(page.getByText("Next export possible in")).toBeVisible();
  await expect(page.getByRole("button", { name: /^Available in (59|60|1):/ })).toBeDisabled();
  await page.reload();
  await expect(exportTitle(page)).toHaveText("One Export per Hour");
  await expect(page.getByRole("button", { name: /^Available in 5\d:\d\d$/ })).toBeDisabled();
});

test("offline, the buttons that need the network wait for it", async ({ page, context }) => {
  await registerConfirmed(page, uniqueEmail("account-offline"));
  // Both pages are opened once online, so that their code is at hand offline.
  await page.goto("/settings/account");
  await expect(page.getByRole("button", { name: "Change email" })).toBeEnabled();
  await page.getByRole("link", { name: "Data & Privacy" }).click();
  await expect(exportTitle(page)).toHaveText("Your Archive, Whenever You Want It");

  await context.setOffline(true);
  await expect(
    page.getByText("Exports and account deletion need an internet connection."),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Request export" })).toBeDisabled();
  const remove = page.getByRole("button", { name: "Delete account…" });
  await expect(remove).toBeDisabled();
  await expect(remove).toHaveAttribute("title", "Needs an internet connection");

  await page.getByRole("link", { name: "Account", exact: true }).click();
  await expect(page.getByRole("button", { name: "Change email" })).toBeDisabled();
  await expect(page.getByRole("button", { name: "Change password" })).toBeDisabled();
  await expect(page.getByRole("button", { name: "Sign out on all devices" })).toHaveAttribute(
    "title",
    "Needs an internet connection",
  );
  // The profile goes through the queue and may change offline.
  await section(page, "Profile and Region").getByLabel("Name").fill("Offline Ada");
  await expect(page.getByRole("button", { name: "Save changes" })).toBeEnabled();

  await context.setOffline(false);
  await expect(page.getByRole("button", { name: "Change email" })).toBeEnabled();
});

test("deleting the account counts every tab's waiting changes and ends on the farewell", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  const email = uniqueEmail("delete");
  await registerConfirmed(page, email);
  await exportUntilReady(page);
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: "Download ZIP" }).click(),
  ]);
  const oldLink = download.url();

  // A second tab makes a change the service does not receive.
  await context.route("**/api/v1/me", (route) =>
    route.request().method() === "PATCH" ? route.abort() : route.fallback(),
  );
  await context.route("**/api/v1/sync/mutations", (route) => route.abort());
  const second = await context.newPage();
  await second.goto("/settings/account");
  await section(second, "Profile and Region").getByLabel("Name").fill("Unsent");
  await second.getByRole("button", { name: "Save changes" }).click();

  await page.getByRole("button", { name: "Delete account…" }).click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByRole("heading", { name: "Before You Go" })).toBeVisible();
  await expect(
    dialog.getByText("Your data export is ready. Download it before you continue."),
  ).toBeVisible();
  await expect(
    dialog.getByText("1 change on this device has not been sent yet and will be lost."),
  ).toBeVisible();
  await dialog.getByRole("button", { name: "Continue" }).click();
  await expect(
    dialog.getByRole("heading", { name: "Delete Your Account for Good?" }),
  ).toBeVisible();

  const word = dialog.getByLabel("Type DELETE to confirm");
  await word.fill("DEL");
  await expect(dialog.locator(".qm-delete__letter.is-lit")).toHaveCount(3);
  await word.fill("delete");
  await expect(dialog.locator(".qm-delete__letter.is-lit")).toHaveCount(0);
  await dialog.getByLabel("Current password").fill(password);
  await dialog.getByRole("button", { name: "Delete for good" }).click();
  await expect(dialog.getByText("Type DELETE to confirm.")).toBeVisible();

  await word.fill("LÖSCHEN");
  await dialog.getByLabel("Current password").fill("not my password");
  await dialog.getByRole("button", { name: "Delete for good" }).click();
  await expect(dialog.getByText("The password is not correct.")).toBeVisible();

  await dialog.getByLabel("Current password").fill(password);
  await dialog.getByRole("button", { name: "Delete for good" }).click();
  await expect(page.getByText("Deleting your account…").first()).toBeVisible();
  await expect(page).toHaveURL(/\/goodbye$/);
  await expect(page.getByRole("heading", { name: "Farewell, and Thank You" })).toBeVisible();
  await expect(page).toHaveTitle(/Farewell, and Thank You/);
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/account-goodbye.png", fullPage: true });
  expect(
    await page.evaluate(() =>
      Object.keys(localStorage).filter((key) => key.startsWith("qm.export")),
    ),
  ).toEqual([]);
  // The other tab follows to the sign-in page.
  await expect(second).toHaveURL(/\/login/);
  await second.close();
  await context.unrouteAll();

  // Signed out, the link dead, the password refused, the address free again.
  expect((await page.request.get(oldLink)).ok()).toBe(false);
  expect((await page.request.get("/api/v1/me")).status()).toBe(401);
  await page.goto("/settings/account");
  await expect(page).toHaveURL(/\/login/);
  await signIn(page, email);
  await expect(page.getByRole("alert").first()).toBeVisible();
  await expect(page).toHaveURL(/\/login/);
  await register(page, email, { words: english });
});

test("the German pages speak du, and the German word confirms", async ({ page }) => {
  test.setTimeout(120_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("account-de"), { words: german });
  await page.goto("/settings/account");
  await expect(page.getByRole("heading", { name: "Profil und Region" })).toBeVisible();
  await expect(
    page.getByText("Wenn du dein Passwort änderst, bleibst du hier angemeldet."),
  ).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);

  await page.goto("/settings/privacy");
  await expect(exportTitle(page)).toHaveText("Dein Archiv, wann immer du es willst");
  await page.getByRole("button", { name: "Konto löschen…" }).click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByText("Du hast deine Daten noch nicht heruntergeladen.")).toBeVisible();
  await dialog.getByRole("button", { name: "Weiter" }).click();
  const word = dialog.getByLabel("Tippe LÖSCHEN zur Bestätigung");
  await word.fill("LÖS");
  await expect(dialog.locator(".qm-delete__letter.is-lit")).toHaveCount(3);
  await word.fill("LÖSCHEN ");
  await dialog.getByLabel("Aktuelles Passwort").fill(password);
  await dialog.getByRole("button", { name: "Endgültig löschen" }).click();
  await expect(page).toHaveURL(/\/goodbye$/);
  await expect(page.getByRole("heading", { name: "Leb wohl, und danke" })).toBeVisible();
});

test("support and about read well and pass axe in two worlds", async ({ page }) => {
  test.setTimeout(360_000);
  await registerConfirmed(page, uniqueEmail("account-worlds"));
  await page.goto("/support");
  await expect(page.getByRole("heading", { name: "How Can We Help?" })).toBeVisible();
  await page.getByText("I made changes while offline").click();
  await expect(page.getByText(/Changes are kept on your device/)).toBeVisible();
  const mail = await page.getByRole("link", { name: "Email support" }).getAttribute("href");
  const body = new URL(mail ?? "").searchParams.get("body") ?? "";
  expect(body).toMatch(/^\n\n---\nApp version: 0\.1\.0\nTime zone: .+\nSync status: online$/);
  await page.goto("/about");
  await expect(page.getByRole("heading", { name: "Built to feel like home." })).toBeVisible();
  await page.getByRole("link", { name: "Share your thoughts" }).click();
  await expect(page).toHaveURL(/\/support$/);

  for (const [world, label] of [
    ["mauve", "Mauve"],
    ["forest", "Forest"],
  ] as const) {
    await page.getByRole("button", { name: "Your world" }).click();
    await page.getByRole("button", { name: `Use ${label}`, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const path of ["/settings/account", "/settings/privacy", "/support", "/about"]) {
      await page.goto(path);
      await expect(page.locator("main h1").first()).toBeVisible();
      await page.waitForTimeout(600);
      expect(await seriousViolations(page), `${world} ${path}`).toEqual([]);
      await page.screenshot({
        path: `build/screens/account-${world}${path.replaceAll("/", "-")}.png`,
        fullPage: true,
      });
    }
  }
  await page.goto("/settings/privacy");
  await page.getByRole("button", { name: "Delete account…" }).click();
  await page.getByRole("dialog").getByRole("button", { name: "Continue" }).click();
  await page.getByRole("dialog").getByLabel("Type DELETE to confirm").fill("DELE");
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/account-forest-delete-dialog.png" });
});
