// Time from the quick-capture shortcut to the capture window on screen with
// the cursor in its line: the key pressed with xdotool on the test display,
// then the shell asked until the window is shown and its page until the line
// holds the focus, every few milliseconds. The first press after start and later presses, after Esc closed the
// window, side by side.
//
// It needs an unlocked keyring of its own, as the shell's end-to-end tests set
// up (apps/desktop/tests/e2e/run): a keyring's password prompt would hold the
// keyboard and the shortcut would never arrive.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
//     npx playwright test -c apps/desktop/bench/playwright.config.ts capture
import { test, type Page } from "@playwright/test";
import { freshHome, startShell, type RunningShell } from "../tests/e2e/shell";
import { password, startService } from "../tests/e2e/service";
import { startDesktop, xdotool } from "../tests/e2e/xsession";

const presses = 7;
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const shown = (main: Page) =>
  main.evaluate(() => window.__QUILLMOOR__.window.isVisible("float-capture")).catch(() => false);

/** The capture window's line holds the cursor. */
const focused = (page: Page) =>
  page
    .evaluate(() => document.activeElement?.classList.contains("qm-capture__input") === true)
    .catch(() => false);

async function press(shell: RunningShell, main: Page): Promise<number> {
  const start = performance.now();
  xdotool("key", "ctrl+shift+space");
  const waited = () => {
    if (performance.now() - start > 20_000) throw new Error("the capture window never got ready");
  };
  while (!(await shown(main))) {
    waited();
    await sleep(5);
  }
  const page = await shell.page("float-capture");
  while (!(await focused(page))) {
    waited();
    await sleep(5);
  }
  return performance.now() - start;
}

async function closeCapture(shell: RunningShell, main: Page): Promise<void> {
  const page = await shell.page("float-capture");
  await page.keyboard.press("Escape").catch(() => undefined);
  for (;;) {
    const shown = await main
      .evaluate(() => window.__QUILLMOOR__.window.isVisible("float-capture"))
      .catch(() => false);
    if (!shown) break;
    await sleep(20);
  }
  // Let the closing settle before the next press.
  await sleep(1500);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];

test("capture: the shortcut to a focused capture line", async () => {
  const endDesktop = await startDesktop();
  const service = await startService();
  try {
    const email = `bench-capture-${Date.now()}@example.test`;
    await service.register(email);
    const shell = await startShell(freshHome());
    try {
      const main = await shell.page("main");
      await main.goto("app://quillmoor/login");
      await main.locator('input[name="email"]').fill(email, { force: true });
      await main.locator('input[name="password"]').fill(password, { force: true });
      await main.locator('button[type="submit"]').click({ force: true });
      await main.waitForFunction(() => document.querySelector("header.qm-top-bar") !== null);
      await main.goto("app://quillmoor/tools/todo");
      await main.waitForFunction(() => document.querySelector(".qm-todo-page") !== null);
      await sleep(5000);

      const first = await press(shell, main);
      console.log(`first press after start: ${first.toFixed(0)} ms`);
      await closeCapture(shell, main);
      const later: number[] = [];
      for (let i = 0; i < presses; i += 1) {
        later.push(await press(shell, main));
        await closeCapture(shell, main);
      }
      console.log(
        `later presses: median ${median(later).toFixed(0)} ms, ` +
          `all ${later.map((ms) => ms.toFixed(0)).join(" ")} ms (goal under 300)`,
      );
    } finally {
      await shell.stop();
    }
  } finally {
    await service.stop();
    endDesktop();
  }
});
