// The focus timer's floating window inside the real shell: opened from the
// card, it alone ends a run while the main window shows the same timer, one
// entry lands in the study log, and the log's CSV export writes the file.
import { expect as expectNow, test, type Page } from "@playwright/test";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freshHome, startShell, type RunningShell } from "./shell";
import { password, serviceUrl, startService, type RunningService } from "./service";
import { startDesktop, until } from "./xsession";

// A shell starting up on a busy machine takes a while to sign in and load.
const expect = expectNow.configure({ timeout: 20_000 });

let service: RunningService | undefined;
let endDesktop: (() => void) | undefined;
let shell: RunningShell | undefined;

test.beforeAll(async () => {
  endDesktop = await startDesktop();
  service = await startService();
});

test.afterAll(async () => {
  if (shell) {
    const page = await shell.page("main");
    // The test session's keyring is shared with the files after this one: leave it empty.
    await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_clear")).catch(() => null);
    await shell.stop();
  }
  await service?.stop();
  endDesktop?.();
});

interface Entry {
  id: string;
  source: string;
  duration_seconds: number;
}

async function serviceEntries(token: string): Promise<Entry[]> {
  const answer = await fetch(`${serviceUrl}/api/v1/study-log`, {
    headers: { authorization: `Bearer ${token}`, accept: "application/json" },
  });
  expect(answer.ok).toBe(true);
  return ((await answer.json()) as { data: { entries: Entry[] } }).data.entries;
}

// The shell's web engine lacks what Playwright's visibility checks call, so
// elements are found by their attributes and acted on without that wait.
const button = (page: Page, name: string) => page.locator(`button:has-text("${name}")`);
const dialogs = (page: Page, title: string) =>
  page.evaluate(
    (wanted) =>
      Array.from(document.querySelectorAll('[role="dialog"]')).filter((d) =>
        d.textContent?.includes(wanted),
      ).length,
    title,
  );

test("the floating timer ends the run alone, logs it once, and the CSV lands as a file", async () => {
  const folder = mkdtempSync(join(tmpdir(), "quillmoor-files-"));
  process.env.QUILLMOOR_DOWNLOAD_DIR = folder;
  const email = `shell-pomodoro-${Date.now()}@example.test`;
  await service?.register(email);
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_clear"));
  await page.goto("app://quillmoor/login");
  await page.locator('input[name="email"]').fill(email, { force: true });
  await page.locator('input[name="password"]').fill(password, { force: true });
  await page.locator('button[type="submit"]').click({ force: true });
  await expect(page.locator('button[aria-label="Profile menu"]')).toHaveCount(1);
  const token = await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_read"));
  if (typeof token !== "string" || token === "") throw new Error("the vault holds no token");

  await page.goto("app://quillmoor/tools/pomodoro-timer");
  await button(page, "Open as a floating window").click({ force: true });
  const float = await shell.page("float-pomodoro");
  await expect(button(float, "Plan Session")).toHaveCount(1);
  // The floating window says it is alive at once.
  await until("the heartbeat", () =>
    page.evaluate(() => Number(localStorage.getItem("qm.study.float.pomodoro.alive") ?? 0) > 0),
  );

  // A plan of one 5-minute interval, started in the floating window.
  await button(float, "Plan Session").click({ force: true });
  // The number boxes of "Intervals" and "Length of an interval", in that order.
  const numbers = float.locator('[role="dialog"] input.qm-pomodoro-plan__number');
  await numbers.nth(0).fill("1", { force: true });
  await numbers.nth(1).fill("5", { force: true });
  await button(float, "Start Session").click({ force: true });
  await expect(float.locator('[role="timer"]')).toHaveText(/00:0[45]:\d\d/);
  await expect(page.locator('[role="timer"]')).toHaveCount(1);
  const id = await page.evaluate(
    () => (JSON.parse(localStorage.getItem("qm.pomodoro.timer") ?? "{}") as { id: string }).id,
  );

  // Five minutes pass: the record's running stretch began that long ago.
  await page.evaluate(() => {
    const record = JSON.parse(localStorage.getItem("qm.pomodoro.timer") ?? "{}") as {
      started_at: number;
      running_since: number;
    };
    const shift = 5 * 60_000 + 1000;
    record.started_at -= shift;
    record.running_since -= shift;
    localStorage.setItem("qm.pomodoro.timer", JSON.stringify(record));
  });
  await until(
    "the floating window praised the run",
    async () => (await dialogs(float, "Well done")) === 1,
  );
  await until("the timer removed", () =>
    page.evaluate(() => localStorage.getItem("qm.pomodoro.timer") === null),
  );
  // The main window stayed quiet while the floating one lived.
  expect(await dialogs(page, "Well done")).toBe(0);
  await expect
    .poll(async () =>
      (await serviceEntries(token)).map((e) => [e.id, e.source, e.duration_seconds]),
    )
    .toEqual([[id, "timer", 300]]);

  // The study log's export, through the shell's download handling.
  await page.goto("app://quillmoor/tools/study-log");
  await expect(page.locator(".qm-study-log-entry")).toHaveCount(1);
  await button(page, "Export CSV").click({ force: true });
  const written = join(folder, "Quillmoor_Study_Log.csv");
  const bytes = await until("the CSV written", () => {
    try {
      const file = readFileSync(written);
      return file.length > 0 ? file : undefined;
    } catch {
      return undefined;
    }
  });
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  const lines = bytes.subarray(3).toString("utf8").split("\n");
  expect(lines[0]).toBe("Date,Start,Minutes,Subject,Topic,Source,Session goal,Review");
  expect(lines[1]).toMatch(/^\d{4}-\d\d-\d\d,[^,]+,5,,,timer,,$/);
});
