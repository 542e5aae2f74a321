// A person's way in and out of the browser edition, against the real service
// and its mail sink.
import { expect, test, type Page } from "@playwright/test";
import { register, signIn, signOut } from "./support/account";
import { linkFromMail, uniqueEmail } from "./support/mail";

async function signOutToLogin(page: Page) {
  await signOut(page);
  await expect(page).toHaveURL(/\/login\?reason=signed-out$/);
  await expect(page.getByText("You have been signed out.")).toBeVisible();
}

test("register, confirm from the mail, sign out and back in to where the person was going", async ({
  page,
}) => {
  const email = uniqueEmail("journey");
  await register(page, email);
  await expect(page.getByRole("heading", { name: "Check Your Inbox" })).toBeVisible();

  await page.goto(await linkFromMail(email, "/auth/email/verify"));
  await expect(page).toHaveURL(/\/verify-email\?status=verified$/);
  await expect(page.getByRole("heading", { name: "Your Email Is Confirmed" })).toBeVisible();
  await page.getByRole("link", { name: "Continue to your dashboard" }).click();

  await expect(page).toHaveURL(/\/$/);
  await expect(page.locator(".qm-top-bar__heading")).toHaveText("Dashboard");
  await expect(page.locator(".qm-top-bar__subtitle")).toHaveText("Workspace");
  await expect(page.getByText(/Please confirm your email address/)).toHaveCount(0);
  await expect(page).toHaveTitle("Dashboard · Quillmoor");
  await page.screenshot({ path: "build/screens/signed-in-shell.png" });

  await page.getByRole("button", { name: "Open navigation" }).click();
  const drawer = page.getByRole("navigation", { name: "Main navigation" });
  await expect(drawer.getByRole("link", { name: "Dashboard" })).toHaveAttribute(
    "aria-current",
    "page",
  );
  await expect(drawer.getByRole("button", { name: "Admin" })).toHaveCount(0);
  await drawer.getByRole("link", { name: "Settings" }).click();
  await expect(page).toHaveURL(/\/settings\/account$/);
  await page.goBack();
  await expect(page).toHaveURL(/\/$/);

  await signOutToLogin(page);
  await page.screenshot({ path: "build/screens/sign-in.png" });

  await page.goto("/login?redirect=%2Fsettings%2Fprivacy%3Fexport%3Dnothing%23top");
  await signIn(page, email);
  await expect(page).toHaveURL(/\/settings\/privacy\?export=nothing#top$/);
  await expect(page.locator(".qm-top-bar__heading")).toHaveText("Settings");

  // A signed-in person is sent on from the sign-in page.
  await page.goto("/login?redirect=//evil.example");
  await expect(page).toHaveURL(/127\.0\.0\.1:\d+\/$/);
});

test("a new account sees the confirmation notice and a signed-out visit asks to sign in first", async ({
  page,
}) => {
  await page.goto("/tools/habit-tracker/");
  await expect(page).toHaveURL(/\/login\?redirect=%2Ftools%2Fhabit-tracker$/);
  await expect(page.getByRole("heading", { name: "Sign In to Quillmoor" })).toBeVisible();

  const email = uniqueEmail("notice");
  await register(page, email);
  await page.getByRole("link", { name: "Continue to the dashboard" }).click();
  await expect(page.getByText(`Please confirm your email address ${email}.`)).toBeVisible();
  await page.getByRole("button", { name: "Resend email" }).click();
  await expect(page.getByText(`A new link is on its way to ${email}.`)).toBeVisible();
  await expect(page.getByRole("button", { name: /Resend in \d+ seconds/ })).toBeDisabled();
  await linkFromMail(email, "/auth/email/verify", 2);

  await page.goto("/nowhere/at/all");
  await expect(page.getByRole("heading", { name: "Nothing Has Grown Here Yet" })).toBeVisible();
  await expect(page).toHaveTitle("Page not found · Quillmoor");

  await page.goto("/settings");
  await expect(page).toHaveURL(/\/settings\/account$/);
  await page.goBack();
  await expect(page).toHaveURL(/\/nowhere\/at\/all$/);
});

test("forgot password keeps unknown addresses secret and the mailed link sets a new password", async ({
  page,
}) => {
  await page.goto("/forgot-password");
  const unknown = uniqueEmail("nobody");
  await page.getByLabel("Email").fill(unknown);
  await page.getByRole("button", { name: "Send reset link" }).click();
  await expect(page.getByRole("heading", { name: "Check Your Inbox" })).toBeVisible();
  await expect(page.getByText(`If an account exists for ${unknown}`)).toBeVisible();

  const email = uniqueEmail("reset");
  await register(page, email);
  await page.goto("/");
  await signOutToLogin(page);

  await page.goto("/forgot-password");
  await page.getByLabel("Email").fill(email);
  await page.getByRole("button", { name: "Send reset link" }).click();
  await expect(page.getByText(`If an account exists for ${email}`)).toBeVisible();

  const link = await linkFromMail(email, "/reset-password?");
  await page.goto(link);
  await expect(page.getByRole("heading", { name: "Choose a New Password" })).toBeVisible();
  await expect(page.getByRole("link", { name: "Open in the Quillmoor app" })).toHaveAttribute(
    "href",
    /^quillmoor:\/\/reset-password\?token=/,
  );
  await expect(page.getByLabel("Email")).toHaveValue(email);
  const fresh = "another calm long password";
  await page.getByLabel("New password").fill(fresh);
  await page.getByLabel("Repeat password").fill(fresh);
  await page.getByRole("button", { name: "Save new password" }).click();
  await expect(page).toHaveURL(/\/login\?reason=reset$/);
  await expect(
    page.getByText("Your password has been changed. Sign in with your new password."),
  ).toBeVisible();

  await signIn(page, email);
  await expect(page.getByRole("alert")).toBeVisible();
  await signIn(page, email, { secret: fresh });
  await expect(page.locator(".qm-top-bar__heading")).toHaveText("Dashboard");

  // The same link a second time is spent.
  await signOutToLogin(page);
  await page.goto(link);
  await page.getByLabel("New password").fill(fresh);
  await page.getByLabel("Repeat password").fill(fresh);
  await page.getByRole("button", { name: "Save new password" }).click();
  await expect(page.getByText("This reset link has expired or was already used.")).toBeVisible();
});

test("a session that ends elsewhere sends the person to sign in and back", async ({
  page,
  context,
}) => {
  const email = uniqueEmail("expired");
  await register(page, email);
  // The page's first look at the change feed comes shortly after it starts;
  // let it pass, so the person's own change is what meets the ended session.
  const firstPull = page.waitForResponse((answer) => answer.url().includes("/api/v1/sync/changes"));
  await page.goto("/settings/appearance");
  await expect(page.getByRole("heading", { name: "Colour World" })).toBeVisible();
  await firstPull;

  await context.clearCookies();
  // Usually the person's change is the first request to meet the ended
  // session; under load a later look at the feed can come first. Either way
  // the person lands on the sign-in page with the way back.
  try {
    await page.getByRole("button", { name: "Your world" }).click({ timeout: 10_000 });
    await page.getByRole("button", { name: "Use Forest", exact: true }).click({ timeout: 10_000 });
  } catch {
    // The page met the ended session first and has already left.
  }
  await expect(page).toHaveURL(/\/login\?redirect=%2Fsettings%2Fappearance$/);
  await signIn(page, email);
  await expect(page).toHaveURL(/\/settings\/appearance$/);
});

test("offline, sign-in waits for the connection and the shell says what it shows", async ({
  page,
  context,
}) => {
  const email = uniqueEmail("offline");
  await register(page, email);
  await page.goto("/");
  await expect(page.locator(".qm-top-bar__heading")).toHaveText("Dashboard");

  await context.setOffline(true);
  await expect(page.getByText(/You are offline\. Showing what was last updated/)).toBeVisible();

  // A change made offline waits; signing out asks before it is thrown away.
  await page.getByRole("button", { name: "Your world" }).click();
  await page.getByRole("button", { name: "Use Amber", exact: true }).click();
  await page.keyboard.press("Escape");
  await signOut(page);
  const dialog = page.getByRole("dialog", { name: "Log out now?" });
  await expect(
    dialog.getByText(
      "1 change has not reached Quillmoor yet. Logging out removes it from this device.",
    ),
  ).toBeVisible();
  await dialog.getByRole("button", { name: "Stay signed in" }).click();
  await expect(dialog).toHaveCount(0);

  await context.setOffline(false);
  await expect(page.getByText(/You are offline/)).toHaveCount(0);
  await expect(page.locator("html")).toHaveAttribute("data-theme", "amber");

  await signOutToLogin(page);
  await context.setOffline(true);
  await expect(
    page.getByText(
      "Signing in needs an internet connection. Please check your connection and try again.",
    ),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Sign in" })).toBeDisabled();
  await context.setOffline(false);
  await expect(page.getByRole("button", { name: "Sign in" })).toBeEnabled();
});

test("the German interface guides through a password reset request", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await page.goto("/login");
  await expect(page.getByRole("heading", { name: "Bei Quillmoor anmelden" })).toBeVisible();
  await expect(page.locator("html")).toHaveAttribute("lang", "de");
  await page.getByRole("link", { name: "Passwort vergessen?" }).click();
  await expect(page.getByRole("heading", { name: "Passwort zurücksetzen" })).toBeVisible();
  await page.getByRole("button", { name: "Link senden" }).click();
  await expect(page.getByText("Bitte fülle dieses Feld aus.")).toBeVisible();
  await page.getByLabel("E-Mail").fill("jemand@example.test");
  await page.getByRole("button", { name: "Link senden" }).click();
  await expect(page.getByRole("heading", { name: "Schau in dein Postfach" })).toBeVisible();
  await expect(page.getByText("Falls es ein Konto für jemand@example.test gibt")).toBeVisible();
  await expect(page).toHaveTitle("Schau in dein Postfach · Quillmoor");
});
