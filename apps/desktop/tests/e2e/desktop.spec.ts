// The desktop program as a signed-in person meets it, against the real
// service: the close question and its remembered answers, the tray in the
// account's language, the quick-capture shortcut, the to-do window at start,
// downloads and a window shown without taking the focus.
import { expect as expectNow, test, type Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freshHome, startShell, type RunningShell } from "./shell";
import { password, startService, type RunningService } from "./service";
import { activeWindowName, startDesktop, until, xdotool } from "./xsession";

const expect = expectNow.configure({ timeout: 20_000 });
const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

let service: RunningService | undefined;
let endDesktop: (() => void) | undefined;
let shell: RunningShell | undefined;

test.beforeAll(async () => {
  endDesktop = await startDesktop();
  service = await startService();
});

test.afterAll(async () => {
  // The test session's keyring is shared with the files after this one: leave it empty.
  const last = await startShell(freshHome());
  const page = await last.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_clear"));
  await last.stop();
  await service?.stop();
  endDesktop?.();
});

test.afterEach(async () => {
  await shell?.stop();
  shell = undefined;
  delete process.env.QUILLMOOR_DOWNLOAD_DIR;
  delete process.env.QUILLMOOR_PRINT_TO_PDF;
});

function screenshot(name: string): void {
  if (!process.env.QM_SCREENSHOTS) return;
  // Pictures for a person to look at; a machine without ImageMagick has none.
  try {
    execFileSync("import", ["-window", "root", join(process.env.QM_SCREENSHOTS, name)]);
  } catch {
    // no picture
  }
}

async function newAccount(locale: "en" | "de" = "en"): Promise<string> {
  const email = `desktop-${locale}-${Date.now()}-${Math.random().toString(36).slice(2, 7)}@example.test`;
  await service?.register(email, locale);
  return email;
}

// The shell's web engine lacks what Playwright's visibility checks call, so
// elements are found by their attributes and acted on without that wait.
async function signIn(page: Page, email: string): Promise<void> {
  // The test session's one keyring may still hold an earlier test's sign-in.
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(() => window.__QUILLMOOR__.invoke("auth_token_clear"));
  await page.goto("app://quillmoor/login");
  await page.locator('input[name="email"]').fill(email, { force: true });
  await page.locator('input[name="password"]').fill(password, { force: true });
  await page.locator('button[type="submit"]').click({ force: true });
  await signedIn(page);
}

async function signedIn(page: Page): Promise<void> {
  await expect(page.locator("header.qm-top-bar")).toHaveCount(1);
}

interface TrayState {
  available: boolean;
  open?: string;
  quit?: string;
}

const trayState = (page: Page) =>
  page.evaluate(() => window.__QUILLMOOR__.invoke("tray_state") as Promise<TrayState>);

const mainVisible = (page: Page) =>
  page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"));

/** Counted in the page: the engine here lacks what Playwright's own checks call in a hidden window. */
const dialogs = (page: Page, text: string) =>
  page.evaluate(
    (wanted) =>
      Array.from(document.querySelectorAll('[role="dialog"]')).filter((d) =>
        d.textContent?.includes(wanted),
      ).length,
    text,
  );

/** Presses a dialog's button by its words; the page may end with the press. */
const press = (page: Page, words: string) =>
  page
    .evaluate((wanted) => {
      const button = Array.from(document.querySelectorAll('[role="dialog"] button')).find(
        (candidate) => candidate.textContent?.trim() === wanted,
      );
      (button as HTMLButtonElement | undefined)?.click();
      return button !== undefined;
    }, words)
    .catch(() => true);

const closeMain = (page: Page) =>
  page.evaluate(() => window.__QUILLMOOR__.window.close("main")).catch(() => undefined);

test("the first close asks; keeping it running hides the window and is remembered", async () => {
  const email = await newAccount();
  const home = freshHome();
  shell = await startShell(home);
  let page = await shell.page("main");
  await signIn(page, email);
  // The tray speaks the account's language as soon as the frame is up.
  await expect.poll(async () => (await trayState(page)).open).toBe("Open Quillmoor");

  await closeMain(page);
  const question = page.locator('[role="dialog"]', {
    hasText: "Keep Quillmoor running in the background?",
  });
  await expect(question).toHaveCount(1);
  screenshot("close-question.png");
  expect(await press(page, "Keep running")).toBe(true);
  await expect.poll(() => mainVisible(page)).toBe(false);
  expect(await page.evaluate(() => localStorage.getItem("qm.desktop.closeToTray"))).toBe("1");

  // Shown again and closed again: hidden without a question.
  await page.evaluate(() => window.__QUILLMOOR__.window.show("main"));
  await expect.poll(() => mainVisible(page)).toBe(true);
  await closeMain(page);
  await expect.poll(() => mainVisible(page)).toBe(false);
  expect(await dialogs(page, "Keep Quillmoor running")).toBe(0);

  // A new start learns the choice from the page before the first close.
  await shell.stop();
  shell = await startShell(home);
  page = await shell.page("main");
  await signedIn(page);
  await expect.poll(async () => (await trayState(page)).open).toBe("Open Quillmoor");
  await closeMain(page);
  await expect.poll(() => mainVisible(page)).toBe(false);
  expect(await dialogs(page, "Keep Quillmoor running")).toBe(0);
  expect(shell.process.exitCode).toBeNull();
});

test("choosing to quit ends the program, and the next start quits on close without asking", async () => {
  const email = await newAccount();
  const home = freshHome();
  shell = await startShell(home);
  let page = await shell.page("main");
  await signIn(page, email);
  await closeMain(page);
  await expect(page.locator('[role="dialog"]', { hasText: "Keep Quillmoor running" })).toHaveCount(
    1,
  );
  await press(page, "Quit");
  expect(await shell.exited).toBe(0);

  shell = await startShell(home);
  page = await shell.page("main");
  await signedIn(page);
  await expect.poll(async () => (await trayState(page)).open).toBe("Open Quillmoor");
  await closeMain(page);
  expect(await shell.exited).toBe(0);
});

test("a German account's tray reads German, and the shortcut opens the capture window that catches a line", async () => {
  const email = await newAccount("de");
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await signIn(page, email);
  await expect
    .poll(() => trayState(page))
    .toEqual({
      available: true,
      open: "Quillmoor öffnen",
      quit: "Beenden",
    });

  xdotool("key", "ctrl+shift+space");
  const capture = await shell.page("float-capture");
  const line = capture.locator('input[aria-label="In die Tasche"]');
  await expect(line).toHaveCount(1);
  await until("the capture window shown", () =>
    page.evaluate(() => window.__QUILLMOOR__.window.isVisible("float-capture")),
  );
  await until("the line focused", () =>
    capture.evaluate(() => document.activeElement?.getAttribute("aria-label") === "In die Tasche"),
  );
  // Enter catches the line; it is in the pocket once the window lists it.
  await line.fill("Gedanke im Vorbeigehen", { force: true });
  await line.press("Enter");
  await expect(
    capture.locator('ul[aria-label="Eingefangen"] li', { hasText: "Gedanke im Vorbeigehen" }),
  ).toHaveCount(1);
  screenshot("float-capture.png");
  // Pressed again: the same window comes forward, no second one.
  xdotool("key", "ctrl+shift+space");
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.exists("float-capture"))).toBe(true);
  await until("the line focused again", () =>
    capture.evaluate(() => document.activeElement?.getAttribute("aria-label") === "In die Tasche"),
  );
  // Esc closes it; the main window's pocket shows the line.
  // The window may be gone before the press is answered.
  await line.press("Escape").catch(() => undefined);
  await until("the capture window closed", async () =>
    page
      .evaluate(() => window.__QUILLMOOR__.window.isVisible("float-capture"))
      .then(
        (shown) => !shown,
        () => true,
      ),
  );
  await page.goto("app://quillmoor/pocket");
  await expect(page.locator(".qm-pocket-item", { hasText: "Gedanke im Vorbeigehen" })).toHaveCount(
    1,
  );
});

/** A call to the service with the shell's own sign-in, made in its main page. */
const serviceCall = (page: Page, method: string, path: string, body?: unknown) =>
  page.evaluate(
    async ({ method, path, body }) => {
      const token = (await window.__QUILLMOOR__.invoke("auth_token_read")) as string;
      const answer = await fetch(`http://127.0.0.1:8787/api/v1${path}`, {
        method,
        headers: {
          Accept: "application/json",
          "Content-Type": "application/json",
          Authorization: `Bearer ${token}`,
        },
        ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      });
      return (await answer.json()) as { data: unknown };
    },
    { method, path, body },
  );

test("the capture window sends a line to the gift list as an idea for the chosen person", async () => {
  const email = await newAccount();
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await signIn(page, email);
  const maraId = "0193b5a0-7c1e-7000-8000-00000000a1a1";
  await serviceCall(page, "PUT", `/gifts/people/${maraId}`, { name: "Mara" });

  xdotool("key", "ctrl+shift+space");
  const capture = await shell.page("float-capture");
  await capture.locator('select[aria-label="Where it goes"]').selectOption("gift", { force: true });
  const forWhom = capture.locator(".qm-pocket-step__form select");
  await expect(forWhom.locator("option", { hasText: "Mara" })).toHaveCount(1);
  await forWhom.selectOption(maraId, { force: true });
  const line = capture.locator('input[aria-label="Into the pocket"]');
  await line.fill("A blue scarf", { force: true });
  await line.press("Enter");
  await expect(
    capture.locator('ul[aria-label="Caught"] li', { hasText: "in your Gift List for Mara" }),
  ).toHaveCount(1);
  await expect
    .poll(async () => {
      const board = (await serviceCall(page, "GET", "/gifts")).data as {
        gifts: { title: string; person_id: string | null; status: string }[];
      };
      return board.gifts.map((gift) => [gift.title, gift.person_id, gift.status]);
    })
    .toEqual([["A blue scarf", maraId, "idea"]]);
  const pocket = (await serviceCall(page, "GET", "/pocket")).data as { items: unknown[] };
  expect(pocket.items).toEqual([]);
});

test("the to-do window opens at start on the chosen view and a tick in it reaches the main window", async () => {
  const email = await newAccount();
  const home = freshHome();
  shell = await startShell(home);
  let page = await shell.page("main");
  await signIn(page, email);
  await page.goto("app://quillmoor/tools/todo");
  const field = page.locator('input[aria-label="New to-do"]');
  await field.fill("Water the ferns", { force: true });
  await field.press("Enter");
  await expect(page.locator(".qm-todo-row", { hasText: "Water the ferns" })).toHaveCount(1);
  await page.evaluate(() => localStorage.setItem("qm.desktop.todoAtStart", "all"));

  await shell.stop();
  shell = await startShell(home);
  page = await shell.page("main");
  await signedIn(page);
  const float = await shell.page("float-todo");
  await expect
    .poll(() =>
      float.evaluate(
        () => document.querySelector<HTMLSelectElement>("select.qm-float-todo__view")?.value,
      ),
    )
    .toBe("all");
  const row = float.locator(".qm-todo-row", { hasText: "Water the ferns" });
  await expect(row).toHaveCount(1);
  await until("the to-do window shown", () =>
    page.evaluate(() => window.__QUILLMOOR__.window.isVisible("float-todo")),
  );
  screenshot("float-todo.png");

  await page.goto("app://quillmoor/tools/todo");
  await expect(page.locator(".qm-todo-row", { hasText: "Water the ferns" })).toHaveCount(1);
  await row.locator("button").first().click({ force: true });
  await expect(
    page.locator(".qm-todo-row.qm-todo-row--done", { hasText: "Water the ferns" }),
  ).toHaveCount(1);
});

test("a download is written where chosen, and the page hears of it", async () => {
  const folder = mkdtempSync(join(tmpdir(), "quillmoor-files-"));
  process.env.QUILLMOOR_DOWNLOAD_DIR = folder;
  const email = await newAccount();
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await signIn(page, email);
  await page.evaluate(() => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob(["day,minutes\n2026-12-13,25\n"]));
    link.download = "../Quillmoor_Study_Log.csv";
    document.body.append(link);
    link.click();
    link.remove();
  });
  const written = join(folder, "Quillmoor_Study_Log.csv");
  await until("the download written", () => existsSync(written) && readFileSync(written, "utf8"));
  expect(readFileSync(written, "utf8")).toBe("day,minutes\n2026-12-13,25\n");
  // The page hears that it is done, in the person's words.
  await expect(page.locator(".qm-toast", { hasText: "Saved Quillmoor_Study_Log.csv" })).toHaveCount(
    1,
  );

  // The name the page suggested could not lead out of the folder.
  expect(readdirSync(folder)).toEqual(["Quillmoor_Study_Log.csv"]);
});

test("window.print() writes the page with its text, and the page hears when it is done", async () => {
  const folder = mkdtempSync(join(tmpdir(), "quillmoor-print-"));
  const pdf = join(folder, "printed.pdf");
  process.env.QUILLMOOR_PRINT_TO_PDF = pdf;
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(async () => {
    const heard: unknown[] = [];
    (window as unknown as { heardPrints: unknown[] }).heardPrints = heard;
    await window.__QUILLMOOR__.listen("quill://print", (message) => heard.push(message.payload));
    const copy = document.createElement("article");
    copy.textContent = "Cornell notes on tidal pools";
    document.body.append(copy);
    // window.print() holds the page's script until the dialog is answered in
    // a browser; here it must not hold the test's call.
    setTimeout(() => window.print(), 0);
  });
  await until(
    "the page told the print has ended",
    () =>
      page.evaluate(() => (window as unknown as { heardPrints: unknown[] }).heardPrints.length > 0),
    // The splash is still up this early; it must not make the printer draw it.
    30_000,
  );
  expect(
    await page.evaluate(() => (window as unknown as { heardPrints: unknown[] }).heardPrints),
  ).toEqual([{ state: "completed" }]);
  // The engine's own PDF: the page's words are text, not a picture of them.
  const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" });
  expect(text).toContain("Cornell notes on tidal pools");
});

test("a window shown without focus leaves the focus where it was", async () => {
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await until("the main window in front", () => activeWindowName() === "Quillmoor");
  await page.evaluate(() =>
    window.__QUILLMOOR__.window.create("float-notice", {
      title: "Reminder",
      width: 360,
      height: 160,
      visible: true,
      focus: false,
    }),
  );
  await until("the notice shown", () =>
    page.evaluate(() => window.__QUILLMOOR__.window.isVisible("float-notice")),
  );
  await new Promise((r) => setTimeout(r, 500));
  expect(activeWindowName()).toBe("Quillmoor");
});

test("the desktop settings change this device's choices and pass an accessibility check", async () => {
  const email = await newAccount();
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await signIn(page, email);
  await page.goto("app://quillmoor/settings/desktop");
  const switches = page.locator('button[role="switch"]');
  // Drawn without a graphics card here: the fourth switch is the backdrop's motion, off at first.
  await expect(switches).toHaveCount(4);
  await expect(page.locator("button", { hasText: "Quit Quillmoor" })).toHaveCount(1);
  expect(await page.evaluate(() => window.__QUILLMOOR__.drawing)).toBe("software");
  await expect(switches.nth(3)).toHaveAttribute("aria-checked", "false");
  await expect(page.locator(".qm-ambient.qm-ambient--still")).toHaveCount(1);
  await switches.nth(3).click({ force: true });
  await expect(page.locator(".qm-ambient.qm-ambient--still")).toHaveCount(0);
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("qm.desktop.atmosphereMotion")))
    .toBe("1");

  // Keep running: stored at once; the to-do window: on shows the view choice.
  await switches.nth(1).click({ force: true });
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("qm.desktop.closeToTray")))
    .toBe("1");
  await switches.nth(2).click({ force: true });
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("qm.desktop.todoAtStart")))
    .toBe("today");
  await page.locator('[role="radio"]', { hasText: "Next 7 days" }).click({ force: true });
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("qm.desktop.todoAtStart")))
    .toBe("upcoming");

  for (const world of ["mauve", "pearl"]) {
    await page.evaluate((w) => (document.documentElement.dataset.theme = w), world);
    await new Promise((r) => setTimeout(r, 600));
    if (process.env.QM_SCREENSHOTS) {
      await page.screenshot({
        path: join(process.env.QM_SCREENSHOTS, `settings-desktop-${world}.png`),
      });
    }
    await page.evaluate(axeSource);
    const serious = await page.evaluate(async () => {
      interface Violation {
        id: string;
        impact: string | null;
        nodes: { target: string[] }[];
      }
      const axe = (window as unknown as { axe: { run(): Promise<{ violations: Violation[] }> } })
        .axe;
      const result = await axe.run();
      return result.violations
        .filter((v) => v.impact === "serious" || v.impact === "critical")
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
    expect(serious).toEqual([]);
  }
});
