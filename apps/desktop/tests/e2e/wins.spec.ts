// The floating jar inside the real shell against a real service: opened from
// the little wins page, made larger by its toggle, and a note written in it
// makes the main window load its jar again.
import { expect as expectNow, test, type Page } from "@playwright/test";
import { freshHome, startShell, type RunningShell } from "./shell";
import { password, startService, type RunningService } from "./service";
import { startDesktop, until } from "./xsession";

const expect = expectNow.configure({ timeout: 20_000 });

let service: RunningService | undefined;
let endDesktop: (() => void) | undefined;
let shell: RunningShell | undefined;

test.beforeAll(async () => {
  endDesktop = await startDesktop();
  service = await startService();
});

test.afterAll(async () => {
  await shell?.stop();
  await service?.stop();
  endDesktop?.();
});

// The shell's web engine lacks what Playwright's visibility checks call, so
// elements are found by their attributes and acted on without that wait.
async function signIn(page: Page, email: string): Promise<void> {
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_clear"));
  await page.goto("app://quillmoor/login");
  await page.locator('input[name="email"]').fill(email, { force: true });
  await page.locator('input[name="password"]').fill(password, { force: true });
  await page.locator('button[type="submit"]').click({ force: true });
  await expect(page.locator("header.qm-top-bar")).toHaveCount(1);
}

test("the floating jar opens, grows to 380 × 620, and a note in it reaches the main window", async () => {
  const email = `desktop-wins-${Date.now()}@example.test`;
  await service?.register(email);
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await signIn(page, email);
  await page.goto("app://quillmoor/tools/little-wins");
  await expect(page.locator('[role="img"][aria-label="Jar No. 01, still empty"]')).toHaveCount(1);

  await page.locator("button", { hasText: "Open as a floating jar" }).click({ force: true });
  const float = await shell.page("float-wins");
  await until("the floating jar shown", () =>
    page.evaluate(() => window.__QUILLMOOR__.window.isVisible("float-wins")),
  );
  await expect(float.locator('[role="img"][aria-label="Jar No. 01, still empty"]')).toHaveCount(1);
  expect(await float.evaluate(() => window.__QUILLMOOR__.window.innerSize())).toEqual({
    width: 230,
    height: 360,
  });

  await float.locator('button[aria-label="Show more"]').click({ force: true });
  await until("the floating jar expanded", async () => {
    const size = await float.evaluate(() => window.__QUILLMOOR__.window.innerSize());
    return size.width === 380 && size.height === 620;
  });
  expect(await float.evaluate(() => localStorage.getItem("qm.wins.float.mode"))).toBe("expanded");

  await float.locator('button[aria-label="Add a little win"]').click({ force: true });
  const field = float.locator("textarea");
  await field.fill("Kept the plants alive", { force: true });
  await field.press("Control+Enter");
  await expect(
    float.locator(".qm-wins-float__list li", { hasText: "Kept the plants alive" }),
  ).toHaveCount(1);
  // The main window hears the ping and loads the jar again.
  await expect(page.locator('[role="img"][aria-label="Jar No. 01, 1 little win"]')).toHaveCount(1);
  await expect(
    page.locator(".qm-wins-jar-panel__count", { hasText: "1 of 30 little wins" }),
  ).toHaveCount(1);
});
