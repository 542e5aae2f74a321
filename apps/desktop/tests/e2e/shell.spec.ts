import { expect, test, type Page } from "@playwright/test";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { createServer, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freshHome, startAgain, startShell, type RunningShell } from "./shell";
import { startTray } from "./xsession";

let shell: RunningShell | undefined;

// A tray host, for the tests about hiding to the tray.
let endTray: (() => void) | undefined;

test.afterEach(async () => {
  await shell?.stop();
  shell = undefined;
  endTray?.();
  endTray = undefined;
});

/** Calls a shell command in the page; resolves with the value or the rejection's text. */
async function invoke(
  page: Page,
  command: string,
  args: Record<string, unknown> = {},
): Promise<{ ok: boolean; value: unknown }> {
  return page.evaluate(
    async ([c, a]) => {
      try {
        return { ok: true, value: await window.__QUILLMOOR__.invoke(c, a) };
      } catch (error) {
        return { ok: false, value: (error as Error).message };
      }
    },
    [command, args] as const,
  );
}

/** Waits until the web app has rendered into its root. */
async function rendered(page: Page): Promise<void> {
  await page.waitForFunction(() => (document.getElementById("root")?.childElementCount ?? 0) > 0);
}

test("the main window shows the built web app from the secure app origin under its policy", async () => {
  shell = await startShell(freshHome());
  const page = await shell.page("main");
  await rendered(page);
  // The document opens at /index.html; signed out, the app routes on to sign-in.
  await expect.poll(() => page.url()).toBe("app://quillmoor/login");
  expect(await page.evaluate(() => window.isSecureContext)).toBe(true);
  expect(await page.evaluate(() => window.__QUILLMOOR_SHELL__)).toBe(true);
  expect(await page.evaluate(() => Object.isFrozen(window.__QUILLMOOR__))).toBe(true);
  // First start: the configured size, centred on the 1600 × 1000 screen.
  expect(await page.title()).toMatch(/Quillmoor$/);
  expect(
    await page.evaluate(async () => ({
      size: await window.__QUILLMOOR__.window.innerSize("main"),
      position: await window.__QUILLMOOR__.window.outerPosition("main"),
    })),
  ).toEqual({ size: { width: 1280, height: 832 }, position: { x: 160, y: 84 } });

  const policy = await page.evaluate(() =>
    document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content"),
  );
  expect(policy).toMatch(/script-src 'self'( 'sha256-[A-Za-z0-9+/]{43}=')+;/);
  expect(policy).toContain("connect-src 'self' http://127.0.0.1:8787;");

  // An inline script without a hash is blocked; the page's own module scripts
  // ran, or #root would be empty. (String compilation is checked from the
  // page's own code in the asset test: code sent over the debugging protocol
  // may compile strings whatever the policy says.)
  const inlineRan = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "window.__inlineRan = true;";
    // An allowed inline script would have run during append.
    document.head.append(script);
    return "__inlineRan" in window;
  });
  expect(inlineRan).toBe(false);

  // Pictures from a foreign host are refused by the policy; from the service
  // host they are not (whether the service answers does not matter here).
  const violations = await page.evaluate(async () => {
    const seen: string[] = [];
    const foreign = "https://pictures.example.net/a.png";
    const refused = new Promise<void>((done) =>
      document.addEventListener("securitypolicyviolation", (e) => {
        seen.push(e.blockedURI);
        if (e.blockedURI === foreign) done();
      }),
    );
    const settled = [foreign, "http://127.0.0.1:8787/b.png"].map((src) => {
      const picture = new Image();
      const done = new Promise((r) => (picture.onload = picture.onerror = r));
      picture.src = src;
      document.body.append(picture);
      return done;
    });
    await Promise.all([refused, ...settled]);
    return seen;
  });
  expect(violations).toEqual(["https://pictures.example.net/a.png"]);

  // A deep link loads the app shell, which then routes on the client.
  await page.goto("app://quillmoor/float/notes");
  await rendered(page);
  expect(new URL(page.url()).pathname).toBe("/float/notes");
  await page.goto("app://quillmoor");
  await rendered(page);

  await page.screenshot({ path: test.info().outputPath("main-window.png") });
});

test("every command answers, and the vault keeps a token in the keyring", async () => {
  const home = freshHome();
  shell = await startShell(home);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);

  const name = await invoke(page, "device_name");
  expect(name.ok).toBe(true);
  expect(name.value).toMatch(/^Quillmoor desktop · [0-9a-f]{12}$/);
  expect(await invoke(page, "device_name")).toEqual(name);
  const idFile = join(home, "data", "app.quillmoor.desktop", "install-id");
  expect(readFileSync(idFile, "utf8")).toBe(String(name.value).slice(-12));

  expect(await invoke(page, "auth_token_read")).toEqual({ ok: true, value: null });
  const token = "qm_Grüße-✓-トークン-🙂";
  expect(await invoke(page, "auth_token_write", { token })).toEqual({ ok: true, value: null });
  expect(await invoke(page, "auth_token_read")).toEqual({ ok: true, value: token });
  expect(await invoke(page, "auth_token_write", { token: "second" })).toEqual({
    ok: true,
    value: null,
  });
  expect(await invoke(page, "auth_token_read")).toEqual({ ok: true, value: "second" });
  expect(await invoke(page, "auth_token_clear")).toEqual({ ok: true, value: null });
  expect(await invoke(page, "auth_token_read")).toEqual({ ok: true, value: null });
  expect(await invoke(page, "auth_token_clear")).toEqual({ ok: true, value: null });

  expect(await invoke(page, "tray_labels", { open: "Öffnen", quit: "Beenden" })).toEqual({
    ok: true,
    value: null,
  });
  expect(await invoke(page, "close_choice", { tray: true, now: false })).toEqual({
    ok: true,
    value: null,
  });
  // This build carries no key to verify releases with, so it installs none.
  expect(await invoke(page, "update_install")).toEqual({
    ok: false,
    value: "this build has no key to verify updates with",
  });

  const refusals = [
    await invoke(page, "open_everything"),
    await invoke(page, "auth_token_write", {}),
    await invoke(page, "auth_token_write", { token: 7 }),
    await invoke(page, "close_choice", { tray: "yes", now: false }),
  ];
  expect(refusals.map((r) => r.ok)).toEqual([false, false, false, false]);
  expect(refusals[0].value).toContain("open_everything");
  expect(refusals[1].value).toContain("token");

  const opened = await page.evaluate(() =>
    window.__QUILLMOOR__.opener.openUrl("file:///etc/passwd").then(
      () => "opened",
      (error: Error) => error.message,
    ),
  );
  expect(opened).toContain("only http, https, mailto and tel");

  // Start with the system: an entry that starts the program with --autostart.
  const autostart = await page.evaluate(async () => {
    const api = window.__QUILLMOOR__.autostart;
    const before = await api.isEnabled();
    await api.enable();
    const enabled = await api.isEnabled();
    await api.disable();
    return [before, enabled, await api.isEnabled()];
  });
  expect(autostart).toEqual([false, true, false]);

  // Links to other sites or meant for a new window go to the system; the app's
  // own pages stay in the app.
  const handedOver = await page.evaluate(() =>
    [
      { href: "https://example.org/a", target: "_blank", ctrlKey: false },
      { href: "mailto:a@example.org", target: "", ctrlKey: true },
      { href: "https://example.org/b", target: "", ctrlKey: false },
      { href: "/tools/todo", target: "_blank", ctrlKey: false },
    ].map(({ href, target, ctrlKey }) => {
      const link = document.createElement("a");
      link.href = href;
      link.target = target;
      document.body.append(link);
      let prevented = false;
      // Runs after the shell's handler; keeps the test page where it is.
      const record = (event: Event) => {
        prevented = event.defaultPrevented;
        event.preventDefault();
      };
      document.addEventListener("click", record);
      link.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, ctrlKey }));
      document.removeEventListener("click", record);
      link.remove();
      return prevented;
    }),
  );
  expect(handedOver).toEqual([true, true, true, false]);
});

test("started by the system, the main window stays hidden in the tray", async () => {
  endTray = await startTray();
  shell = await startShell(freshHome(), ["--autostart"]);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(false);
  // Asked by the system to end, it ends in order.
  shell.process.kill("SIGTERM");
  expect(await shell.exited).toBe(0);
});

test("a second start hands over and ends while the first keeps running", async () => {
  const home = freshHome();
  shell = await startShell(home);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  expect(await startAgain(home, ["quillmoor://open/todo"])).toBe(0);
  expect(shell.process.exitCode).toBeNull();
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(true);
});

test("a listener planted in the shared temporary folder never hears a start", async () => {
  const home = freshHome();
  // Where earlier builds met: a name anyone on the machine could take first.
  const digest = createHash("sha256").update(home).digest("hex").slice(0, 16);
  const planted = join(tmpdir(), `app.quillmoor.desktop-${digest}`);
  const heard: string[] = [];
  const listener = createServer((socket: Socket) => {
    heard.push("connection");
    socket.on("data", (bytes) => heard.push(bytes.toString("latin1")));
    socket.write("\x06");
  });
  await new Promise<void>((done) => listener.listen(planted, done));
  try {
    shell = await startShell(home);
    const page = await shell.page("main");
    await page.waitForFunction(() => "__QUILLMOOR__" in window);
    expect(await startAgain(home, ["quillmoor://reset-password?token=secret&email=a%40b.c"])).toBe(
      0,
    );
    // The running copy took the address; the planted listener heard nothing.
    await page.waitForURL("app://quillmoor/reset-password?token=secret&email=a%40b.c");
    expect(heard).toEqual([]);
  } finally {
    await new Promise((done) => listener.close(done));
  }
});

test("closing the main window asks the page while the choice is unset, and quits once chosen", async () => {
  // Hiding to the tray needs a tray; without one the window only minimises.
  endTray = await startTray();
  const home = freshHome();
  shell = await startShell(home);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);
  await page.evaluate(async () => {
    window.__events = [];
    await window.__QUILLMOOR__.listen("quill://close-asked", (m) => window.__events.push(m));
    // The app routes on the client; its page stays reachable across routes.
    history.pushState(null, "", "/tools/todo");
  });

  await page.evaluate(() => window.__QUILLMOOR__.window.close("main"));
  await page.waitForFunction(() => window.__events.length === 1);
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(true);
  expect(shell.process.exitCode).toBeNull();

  // To the tray: closing hides the window; another start brings it back.
  expect(await invoke(page, "close_choice", { tray: true, now: false })).toEqual({
    ok: true,
    value: null,
  });
  await page.evaluate(() => window.__QUILLMOOR__.window.close("main"));
  await expect
    .poll(() => page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main")))
    .toBe(false);
  expect(await startAgain(home, [])).toBe(0);
  await expect
    .poll(() => page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main")))
    .toBe(true);
  expect(await page.evaluate(() => window.__events.length)).toBe(1);
  // Chosen with "now", the tray choice hides the window at once.
  expect(await invoke(page, "close_choice", { tray: true, now: true })).toEqual({
    ok: true,
    value: null,
  });
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(false);
  await page.evaluate(() => window.__QUILLMOOR__.window.show("main"));

  // Choosing quit changes nothing visible until the next close.
  expect(await invoke(page, "close_choice", { tray: false, now: false })).toEqual({
    ok: true,
    value: null,
  });
  expect(await page.evaluate(() => window.__QUILLMOOR__.window.isVisible("main"))).toBe(true);
  void page.evaluate(() => window.__QUILLMOOR__.window.close("main")).catch(() => undefined);
  expect(await shell.exited).toBe(0);
});

test("pages talk through the shell, and a floating window keeps its geometry across a restart", async () => {
  const home = freshHome();
  shell = await startShell(home);
  const main = await shell.page("main");
  await main.waitForFunction(() => "__QUILLMOOR__" in window);
  expect(
    await main.evaluate(() =>
      window.__QUILLMOOR__.window.create("float-todo", {
        title: "To-do",
        width: 320,
        height: 480,
        visible: true,
      }),
    ),
  ).toBeNull();
  const float = await shell.page("float-todo");
  await float.waitForFunction(() => "__QUILLMOOR__" in window);

  // quill://open travels from one page to the main page through the shell.
  await main.evaluate(async () => {
    window.__events = [];
    await window.__QUILLMOOR__.listen("quill://open", (m) => window.__events.push(m));
  });
  await float.evaluate(() => window.__QUILLMOOR__.emitTo("main", "quill://open", "/tools/todo"));
  await main.waitForFunction(() => window.__events.length === 1);
  expect(await main.evaluate(() => window.__events[0])).toEqual({
    event: "quill://open",
    payload: "/tools/todo",
    source: "float-todo",
  });
  const refused = await main.evaluate(() =>
    window.__QUILLMOOR__.window.create("float-elsewhere", { visible: true }).then(
      () => "made",
      (error: Error) => error.message,
    ),
  );
  expect(refused).toContain("float-elsewhere");
  // Each refusal names what was wrong: the label, the window, or the call.
  const refusals = await main.evaluate(async () => {
    const w = window.__QUILLMOOR__.window as unknown as Record<
      string,
      (...args: unknown[]) => Promise<unknown>
    >;
    const calls: [string, unknown[]][] = [
      ["create", ["main", {}]],
      ["create", ["float-todo", {}]],
      ["exists", ["float-elsewhere"]],
      ["destroy", ["main"]],
      ["show", ["float-notes"]],
      ["setSize", [0, 10, "float-todo"]],
      ["startResizeDragging", ["Up", "float-todo"]],
    ];
    const answers: string[] = [];
    for (const [operation, args] of calls) {
      answers.push(
        await w[operation](...args).then(
          () => "resolved",
          (error: Error) => error.message,
        ),
      );
    }
    return answers;
  });
  expect(refusals).toEqual([
    "the main window is made by the shell",
    "a window labelled float-todo already exists",
    "no window may be labelled float-elsewhere",
    "the main window cannot be destroyed",
    "window float-notes not found",
    "a size needs a positive width and height",
    "unknown resize direction",
  ]);

  await float.evaluate(async () => {
    await window.__QUILLMOOR__.window.setSize(300, 400);
    await window.__QUILLMOOR__.window.setPosition(100, 120);
  });
  await expect
    .poll(() => float.evaluate(() => window.__QUILLMOOR__.window.innerSize()))
    .toEqual({ width: 300, height: 400 });
  void float.evaluate(() => window.__QUILLMOOR__.window.close()).catch(() => undefined);
  await expect
    .poll(() => main.evaluate(() => window.__QUILLMOOR__.window.exists("float-todo")))
    .toBe(false);
  void invoke(main, "close_choice", { tray: false, now: true }).catch(() => undefined);
  expect(await shell.exited).toBe(0);
  const saved = JSON.parse(
    readFileSync(join(home, "config", "app.quillmoor.desktop", ".window-state.json"), "utf8"),
  ) as Record<string, Record<string, unknown>>;
  expect(saved["float-todo"]).toMatchObject({ x: 100, y: 120, width: 300, height: 400 });
  expect(Object.values(saved).every((entry) => !("visible" in entry))).toBe(true);

  shell = await startShell(home);
  const again = await shell.page("main");
  await again.waitForFunction(() => "__QUILLMOOR__" in window);
  await again.evaluate(() =>
    window.__QUILLMOOR__.window.create("float-todo", { width: 320, height: 480, visible: true }),
  );
  const restored = await again.evaluate(async () => ({
    size: await window.__QUILLMOOR__.window.innerSize("float-todo"),
    position: await window.__QUILLMOOR__.window.outerPosition("float-todo"),
  }));
  expect(restored).toEqual({ size: { width: 300, height: 400 }, position: { x: 100, y: 120 } });
  expect(existsSync(join(home, "data", "app.quillmoor.desktop", "webview"))).toBe(true);

  // Quitting by closing the main window ends the process with a floating window open.
  await invoke(again, "close_choice", { tray: false, now: false });
  void again.evaluate(() => window.__QUILLMOOR__.window.close("main")).catch(() => undefined);
  expect(await shell.exited).toBe(0);
});

test("when the main page cannot be asked, closing the main window ends the process", async () => {
  shell = await startShell(freshHome());
  const main = await shell.page("main");
  await main.waitForFunction(() => "__QUILLMOOR__" in window);
  await main.evaluate(() =>
    window.__QUILLMOOR__.window.create("float-capture", { width: 300, height: 200, visible: true }),
  );
  const capture = await shell.page("float-capture");
  await capture.waitForFunction(() => "__QUILLMOOR__" in window);

  // The main page no longer shows the app, so nobody there can answer; a
  // window nobody can close is worse than ending the program.
  await main.goto("about:blank");
  void capture.evaluate(() => window.__QUILLMOOR__.window.close("main")).catch(() => undefined);
  expect(await shell.exited).toBe(0);
});
