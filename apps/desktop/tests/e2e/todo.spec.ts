// The to-do list inside the real shell against a real service: sign in with a
// bearer token the shell's vault keeps, add a to-do, and find both again after
// the program starts anew.
import { expect as expectNow, test } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createApiClient } from "../../../web/src/core/api/client";
import { createCookieJar } from "../../../web/src/core/api/cookieJar.testing";
import { freshHome, startShell, type RunningShell } from "./shell";

// The shell's build configuration (config/local.json) points it at this host.
const serviceUrl = "http://127.0.0.1:8787";
const serviceProgram = resolve(
  import.meta.dirname,
  "../../../../build/apps/service/quillmoor-service",
);
const password = "a calm and long password";
// A shell starting up on a busy machine takes a while to sign in and load.
const expect = expectNow.configure({ timeout: 20_000 });

let service: ChildProcess | undefined;
let dataDir = "";
let shell: RunningShell | undefined;

/** Resolves when nothing listens on the port, so the test never talks to a stranger. */
function portIsFree(port: number): Promise<boolean> {
  return new Promise((done) => {
    const probe = createServer();
    probe.once("error", () => done(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => done(true)));
  });
}

test.beforeAll(async () => {
  expect(await portIsFree(8787)).toBe(true);
  dataDir = mkdtempSync(join(tmpdir(), "quillmoor-service-"));
  service = spawn(
    serviceProgram,
    [
      "--listen",
      "127.0.0.1:8787",
      "--data-dir",
      dataDir,
      "--public-url",
      serviceUrl,
      "--desktop-origin",
      "app://quillmoor",
      "--log-level",
      "warn",
    ],
    { stdio: ["ignore", "ignore", "inherit"] },
  );
  await expect
    .poll(() =>
      fetch(`${serviceUrl}/api/v1/health`).then(
        (answer) => answer.ok,
        () => false,
      ),
    )
    .toBe(true);
});

test.afterAll(async () => {
  await shell?.stop();
  if (service && service.exitCode === null) {
    const ended = new Promise((done) => service?.once("exit", done));
    service.kill("SIGTERM");
    await ended;
  }
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

/** Registers over HTTP as a browser would (CSRF cookie first) and confirms the address. */
async function registerAccount(email: string): Promise<void> {
  const jar = createCookieJar();
  const api = createApiClient({
    baseUrl: serviceUrl,
    auth: { kind: "cookie" },
    getLocale: () => "en",
    fetch: jar.transport,
    readCookie: jar.readCookie,
  });
  await api.post("/auth/register", {
    name: "Ada",
    email,
    password,
    password_confirmation: password,
    locale: "en",
    timezone: "Europe/Berlin",
    accept_terms: true,
  });
  let link = "";
  await expect
    .poll(() => {
      const mailDir = join(dataDir, "mail");
      const mails = readdirSync(mailDir, { withFileTypes: true })
        .filter((entry) => entry.name.endsWith(".eml"))
        .map((entry) => readFileSync(join(mailDir, entry.name), "utf8"));
      link =
        mails
          .flatMap((text) => text.match(/https?:\/\/[^\s"'<>]+/g) ?? [])
          .find((found) => found.includes("/auth/email/verify")) ?? "";
      return link;
    })
    .not.toBe("");
  const verified = await fetch(link.replaceAll("&amp;", "&"), { redirect: "manual" });
  expect(verified.status).toBeLessThan(400);
}

async function serviceTitles(token: string): Promise<string[]> {
  const answer = await fetch(`${serviceUrl}/api/v1/todo`, {
    headers: { authorization: `Bearer ${token}`, accept: "application/json" },
  });
  expect(answer.ok).toBe(true);
  const board = (await answer.json()) as { data: { todos: { title: string }[] } };
  return board.data.todos.map((todo) => todo.title);
}

test("signs in through the vault, adds a to-do and keeps both across a restart", async () => {
  const email = `shell-todo-${Date.now()}@example.test`;
  await registerAccount(email);

  const home = freshHome();
  shell = await startShell(home);
  let page = await shell.page("main");
  // The shell's web engine lacks what Playwright's visibility checks call, so
  // elements are found by their attributes and acted on without that wait.
  await page.goto("app://quillmoor/login");
  await page.locator('input[name="email"]').fill(email, { force: true });
  await page.locator('input[name="password"]').fill(password, { force: true });
  await page.locator('button[type="submit"]').click({ force: true });
  await expect(page.locator('button[aria-label="Profile menu"]')).toHaveCount(1);

  // Bearer mode: the shell's vault holds the token, the page's storage does not.
  const kept = await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_read"));
  if (typeof kept !== "string" || kept === "") throw new Error("the vault holds no token");
  expect(await page.evaluate(() => JSON.stringify({ ...localStorage }))).not.toContain(kept);

  await page.goto("app://quillmoor/tools/todo");
  const field = page.locator('input[aria-label="New to-do"]');
  await field.fill("Pack the telescope", { force: true });
  await field.press("Enter");
  await expect(field).toHaveValue("");
  const row = page.locator(".qm-todo-row").filter({ hasText: "Pack the telescope" });
  await expect(row).toHaveCount(1);
  await expect.poll(() => serviceTitles(kept)).toEqual(["Pack the telescope"]);

  await shell.stop();
  shell = await startShell(home);
  page = await shell.page("main");
  await expect(page.locator('button[aria-label="Profile menu"]')).toHaveCount(1);
  await page.goto("app://quillmoor/tools/todo");
  await expect(page.locator(".qm-todo-row").filter({ hasText: "Pack the telescope" })).toHaveCount(
    1,
  );
});
