// The to-do list inside the real shell against a real service: sign in with a
// bearer token the shell's vault keeps, add a to-do, and find both again after
// the program starts anew.
import { expect as expectNow, test } from "@playwright/test";
import { freshHome, startShell, type RunningShell } from "./shell";
import { password, serviceUrl, startService, type RunningService } from "./service";

// A shell starting up on a busy machine takes a while to sign in and load.
const expect = expectNow.configure({ timeout: 20_000 });

let service: RunningService | undefined;
let shell: RunningShell | undefined;

test.beforeAll(async () => {
  service = await startService();
});

test.afterAll(async () => {
  await shell?.stop();
  await service?.stop();
});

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
  await service?.register(email);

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
