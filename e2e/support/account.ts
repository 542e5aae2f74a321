// A person's account as the end-to-end tests make it: through the pages, in
// English or German, confirmed from the mail sink when the test needs it.
import { expect, type Page } from "@playwright/test";
import { linkFromMail } from "./mail";

/** The password every test account is registered with. */
export const password = "a calm and long password";

/** The labels of the registration and sign-in forms in one language. */
export interface FormWords {
  email: string;
  password: string;
  repeat: string;
  terms: string;
  create: string;
  signIn: string;
}

export const english: FormWords = {
  email: "Email",
  password: "Password",
  repeat: "Repeat password",
  terms: "I agree to the terms of use and the privacy policy.",
  create: "Create account",
  signIn: "Sign in",
};

export const german: FormWords = {
  email: "E-Mail",
  password: "Passwort",
  repeat: "Passwort wiederholen",
  terms: "Ich stimme den Nutzungsbedingungen und der Datenschutzerklärung zu.",
  create: "Konto erstellen",
  signIn: "Anmelden",
};

export interface RegisterOptions {
  name?: string;
  words?: FormWords;
}

/**
 * Fills and sends the registration form; the page ends on "/verify-email",
 * with the account not yet confirmed.
 */
export async function register(
  page: Page,
  email: string,
  { name = "Ada", words = english }: RegisterOptions = {},
): Promise<void> {
  await page.goto("/register");
  await page.getByLabel("Name").fill(name);
  await page.getByLabel(words.email).fill(email);
  await page.getByLabel(words.password, { exact: true }).fill(password);
  await page.getByLabel(words.repeat).fill(password);
  await page.getByText(words.terms).click();
  await page.getByRole("button", { name: words.create }).click();
  // The first registration of a run waits for the service's password hashing.
  await expect(page).toHaveURL(/\/verify-email$/, { timeout: 30_000 });
}

/** Registers through the pages and confirms the address from the mail. */
export async function registerConfirmed(
  page: Page,
  email: string,
  options: RegisterOptions = {},
): Promise<void> {
  await register(page, email, options);
  await page.goto(await linkFromMail(email, "/auth/email/verify"));
  await expect(page).toHaveURL(/\/verify-email\?status=verified$/);
}

/** Fills and sends the sign-in form the page shows. */
export async function signIn(
  page: Page,
  email: string,
  { secret = password, words = english }: { secret?: string; words?: FormWords } = {},
): Promise<void> {
  await page.getByLabel(words.email).fill(email);
  await page.getByLabel(words.password, { exact: true }).fill(secret);
  await page.getByRole("button", { name: words.signIn }).click();
}

/** Signs out through the profile menu. */
export async function signOut(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Profile menu" }).click();
  await page.getByRole("menuitem", { name: "Log out" }).click();
}

/** The body of a registration sent straight to the service's API. */
export function registration(email: string, name = "Ada") {
  return {
    name,
    email,
    password,
    password_confirmation: password,
    locale: "en",
    timezone: "Europe/Berlin",
    accept_terms: true,
  };
}
