import { expect, test, type Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { freshHome, startAgain, startShell, type RunningShell } from "./shell";
import { activeWindowName, startDesktop, until, windowsOf, xdotool } from "./xsession";

// A window manager, so that minimise, show and focus are real, and a tray host
// for the shell's icon. They live for this file only.
let endDesktop: (() => void) | undefined;
let shell: RunningShell | undefined;

test.beforeAll(async () => {
  endDesktop = await startDesktop();
});

test.afterAll(() => {
  endDesktop?.();
  endDesktop = undefined;
});

test.afterEach(async () => {
  await shell?.stop();
  shell = undefined;
  delete process.env.QUILLMOOR_OPENER_RECORD;
});

async function appReady(page: Page): Promise<void> {
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
}

test("the tray's Open item restores the minimised main window, in the page's words", async () => {
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await appReady(page);
  await page.evaluate(() =>
    window.__QUILLMOOR__.invoke("tray_labels", { open: "Quillmoor öffnen", quit: "Beenden" }),
  );
  await until("the main window in front", () => activeWindowName() === "Quillmoor");
  await page.evaluate(() => window.__QUILLMOOR__.window.minimize("main"));
  await until("the main window minimised", () => activeWindowName() !== "Quillmoor");

  // The secondary click on the icon opens the menu, a window of its own. The
  // icon docks into the tray host a moment after the shell starts, so a click
  // that found no icon yet is tried again.
  const before = windowsOf("quillmoor");
  const menu = await until(
    "the tray menu",
    async () => {
      xdotool("mousemove", "12", "12", "click", "3");
      const open = () => windowsOf("quillmoor").find((id) => !before.includes(id));
      return until("a menu after this click", open, 2_000).catch(() => undefined);
    },
    30_000,
  );
  if (process.env.QM_SCREENSHOTS) {
    execFileSync("import", ["-window", "root", join(process.env.QM_SCREENSHOTS, "tray-menu.png")]);
  }
  expect(menu).toBeTruthy();
  xdotool("key", "Down", "Return");
  await until("the main window restored", () => activeWindowName() === "Quillmoor");
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(true);
  expect(shell.process.exitCode).toBeNull();
});

test("Ctrl+Shift+Space tells the main page to capture, and only that combination", async () => {
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await appReady(page);
  await page.evaluate(async () => {
    window.__events = [];
    await window.__QUILLMOOR__.listen("quill://quick-capture", (m) => window.__events.push(m));
  });
  // Pressed while another window has the focus: the grab is system-wide.
  await page.evaluate(() => window.__QUILLMOOR__.window.minimize("main"));
  xdotool("key", "ctrl+alt+shift+space");
  xdotool("key", "shift+space");
  xdotool("key", "ctrl+shift+space");
  await page.waitForFunction(() => window.__events.length > 0);
  // The keys reach the shell in order: the two before have been passed over.
  expect(await page.evaluate(() => window.__events)).toEqual([
    { event: "quill://quick-capture", payload: null, source: "" },
  ]);
  // The main window stays as it was.
  expect(activeWindowName()).not.toBe("Quillmoor");
});

test("a second start with an app address opens that page in the running main window", async () => {
  const home = freshHome();
  shell = await startShell(home);
  const page = await shell.page("main");
  await appReady(page);
  expect(await startAgain(home, ["quillmoor://tools/finance"])).toBe(0);
  expect(
    await startAgain(home, [
      "other://reset-password",
      "quillmoor://reset-password?token=abc&email=a%40b.c#ignored",
      "quillmoor://login",
    ]),
  ).toBe(0);
  await page.waitForURL("app://quillmoor/reset-password?token=abc&email=a%40b.c");
  await appReady(page);
  expect(await page.evaluate(() => location.search)).toBe("?token=abc&email=a%40b.c");

  // The system knows this program as the scheme's handler.
  const entry = readFileSync(
    join(home, "data", "applications", "app.quillmoor.desktop-url-handler.desktop"),
    "utf8",
  );
  expect(entry).toContain("MimeType=x-scheme-handler/quillmoor;\n");
  expect(entry).toMatch(/^Exec=".*\/quillmoor" %u$/m);
});

test("the program becomes the address handler only where the person chose none", async () => {
  const home = freshHome();
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
  };
  const handler = () =>
    execFileSync("xdg-mime", ["query", "default", "x-scheme-handler/quillmoor"], {
      env,
      encoding: "utf8",
    }).trim();
  // An orderly end waits for the registration, so the handler is final then.
  const startAndStop = async () => {
    shell = await startShell(home);
    await shell.page("main");
    await shell.stop();
    shell = undefined;
  };

  await startAndStop();
  expect(handler()).toBe("app.quillmoor.desktop-url-handler.desktop");

  mkdirSync(join(home, "data", "applications"), { recursive: true });
  writeFileSync(
    join(home, "data", "applications", "other-reader.desktop"),
    "[Desktop Entry]\nType=Application\nName=Other\nExec=true %u\nMimeType=x-scheme-handler/quillmoor;\n",
  );
  writeFileSync(
    join(home, "config", "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/quillmoor=other-reader.desktop\n",
  );
  await startAndStop();
  expect(handler()).toBe("other-reader.desktop");
});

test("a start with an app address opens that page", async () => {
  shell = await startShell(freshHome(), ["quillmoor://settings/privacy/"]);
  const page = await shell.page("main");
  await page.waitForURL("app://quillmoor/settings/privacy");
});

test("outside addresses leave through the system and the page stays where it was", async () => {
  const home = freshHome();
  const record = join(home, "opened.txt");
  process.env.QUILLMOOR_OPENER_RECORD = record;
  shell = await startShell(home);
  const page = await shell.page("main");
  await appReady(page);
  // The document opens at /index.html; signed out, the app routes on to sign-in.
  await expect.poll(() => page.url()).toBe("app://quillmoor/login");
  const before = page.url();
  await page.evaluate(async () => {
    window.__events = [];
    await window.__QUILLMOOR__.listen("quill://open", (m) => window.__events.push(m));
  });
  const popup = await page.evaluate(() => {
    const link = document.createElement("a");
    link.href = "https://example.org/plain";
    link.textContent = "outside";
    document.body.append(link);
    link.click();
    const same = document.createElement("a");
    same.href = "/tools/todo";
    same.target = "_blank";
    same.addEventListener("click", (event) => event.preventDefault());
    document.body.append(same);
    same.click();
    const opened = window.open("https://example.org/window", "named");
    window.location.href = "file:///etc/hostname";
    return opened === null ? "null" : "window";
  });
  // The page script hands the address over and gives the page no window.
  expect(popup).toBe("null");
  await until(
    "the opener's record",
    () => existsSync(record) && readFileSync(record, "utf8").split("\n").length > 2,
  );
  expect(readFileSync(record, "utf8").split("\n").filter(Boolean).sort()).toEqual([
    "https://example.org/plain",
    "https://example.org/window",
  ]);
  await appReady(page);
  expect(page.url()).toBe(before);
  // The page that stayed still hears the shell after the cancelled navigation.
  await page.evaluate(() => window.__QUILLMOOR__.emitTo("main", "quill://open", "/tools/todo"));
  await until("the event after the cancelled navigation", () =>
    page.evaluate(() => window.__events.length === 1),
  );
});

test("the splash covers the main window for at least 650 ms, in the chosen world, and never a floating window", async () => {
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await appReady(page);
  await page.evaluate(() => localStorage.setItem("qm.world", "amber"));
  await page.addInitScript(() => {
    const seen: Record<string, number> = {};
    (window as unknown as { __splash: Record<string, number> }).__splash = seen;
    new MutationObserver(() => {
      const splash = document.getElementById("qm-splash");
      if (splash && seen.shown === undefined) {
        seen.shown = performance.now();
        const pool = splash.querySelector(".qm-pool");
        seen.pool = (pool ? getComputedStyle(pool).backgroundImage : "").includes(
          "rgba(173, 119, 52",
        )
          ? 1
          : 0;
      }
      if (!splash && seen.shown !== undefined && seen.gone === undefined) {
        seen.gone = performance.now();
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.reload();
  if (process.env.QM_SCREENSHOTS) {
    // A moment into the splash, so that it has been painted.
    await page.waitForFunction(() => {
      const seen = (window as unknown as { __splash: { shown?: number } }).__splash;
      return seen.shown !== undefined && performance.now() - seen.shown > 350;
    });
    execFileSync("import", ["-window", "root", join(process.env.QM_SCREENSHOTS, "splash.png")]);
  }
  await page.waitForFunction(
    () => (window as unknown as { __splash: { gone?: number } }).__splash.gone !== undefined,
  );
  const splash = await page.evaluate(
    () => (window as unknown as { __splash: Record<string, number> }).__splash,
  );
  expect(splash.pool).toBe(1);
  // 650 ms at least from the script's start, then the 460 ms crossfade.
  expect(splash.gone).toBeGreaterThanOrEqual(650 + 460);
  expect(await page.evaluate(() => document.getElementById("qm-splash-style"))).toBeNull();

  await page.evaluate(() =>
    window.__QUILLMOOR__.window.create("float-notes", { width: 300, height: 300, visible: true }),
  );
  const floating = await shell.page("float-notes");
  await floating.waitForFunction(() => document.body !== null);
  expect(
    await floating.evaluate(() => ({
      shell: (window as unknown as { __quillShell?: boolean }).__quillShell,
      splash: document.getElementById("qm-splash") !== null,
      worker: "serviceWorker" in navigator,
    })),
  ).toEqual({ shell: true, splash: false, worker: false });
});
