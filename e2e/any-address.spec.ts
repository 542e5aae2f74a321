// The browser edition is built for one address (config/e2e.json) but must work
// wherever the service that serves it runs: here a second service on a port of
// its own, with its own database.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { expect, test } from "@playwright/test";
import { registration, signIn } from "./support/account";
import { uniqueEmail } from "./support/mail";

const root = resolve(import.meta.dirname, "..");
const configuredPort = 8797;

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

let service: ChildProcess | undefined;
let dataDir = "";
let base = "";

test.beforeAll(async () => {
  const port = await freePort();
  expect(port).not.toBe(configuredPort);
  base = `http://127.0.0.1:${port}`;
  dataDir = mkdtempSync(join(tmpdir(), "qm-any-address-"));
  service = spawn(
    join(root, "build/apps/service/quillmoor-service"),
    [
      "--listen",
      `127.0.0.1:${port}`,
      "--data-dir",
      dataDir,
      "--web-root",
      join(root, "build/web-e2e"),
      "--log-level",
      "warn",
    ],
    { stdio: "ignore" },
  );
  await expect
    .poll(async () => (await fetch(`${base}/api/v1/health`).catch(() => null))?.status ?? 0, {
      timeout: 15_000,
    })
    .toBe(200);
});

test.afterAll(() => {
  service?.kill("SIGTERM");
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

test("the browser edition served on another port signs in and shows the to-do list", async ({
  page,
  request,
}) => {
  const email = uniqueEmail("elsewhere");
  // Without a session cookie, registering only creates the account.
  const created = await request.post(`${base}/api/v1/auth/register`, {
    headers: { Accept: "application/json" },
    data: registration(email),
  });
  expect(created.status()).toBe(201);

  const elsewhere: string[] = [];
  page.on("request", (sent) => {
    if (!sent.url().startsWith(base)) elsewhere.push(sent.url());
  });

  await page.goto(`${base}/login`);
  await signIn(page, email);
  await expect(page).toHaveURL(`${base}/`);
  await page.goto(`${base}/tools/todo`);
  await expect(page.getByRole("heading", { name: /^Today · / })).toBeVisible();

  const field = page.getByRole("textbox", { name: "New to-do" });
  await field.fill("Water the plants");
  await field.press("Enter");
  await expect(page.locator(".qm-todo-row").filter({ hasText: "Water the plants" })).toBeVisible();

  // The to-do reached this service, and nothing went to the configured address.
  const board = await page.request.get(`${base}/api/v1/todo`);
  expect(JSON.stringify(await board.json())).toContain("Water the plants");
  expect(elsewhere).toEqual([]);
});
