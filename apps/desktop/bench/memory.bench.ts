// Memory of the whole program (shell, zygotes, renderers, GPU and utility
// processes), as proportional set size summed over the process tree: signed
// in on the to-do page, then with floating windows open, against a bare web
// engine window showing a static page. All in one run, side by side.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
//     npx playwright test -c apps/desktop/bench/playwright.config.ts
import { test } from "@playwright/test";
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { freshHome, startShell } from "../tests/e2e/shell";
import { password, startService } from "../tests/e2e/service";

const bare = resolve(import.meta.dirname, "../../../build/apps/desktop/bench/bare_webengine");
const settleMs = 8000;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function childrenOf(): Map<number, number[]> {
  const tree = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      tree.set(parent, [...(tree.get(parent) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  return tree;
}

interface Pss {
  total: number;
  parts: string[];
}

/** PSS of a process and everything below it, in MB, with each process's share. */
function treePss(root: number): Pss {
  const tree = childrenOf();
  const parts: string[] = [];
  let total = 0;
  const visit = (pid: number) => {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const kb = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      const args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
      const type =
        args.find((arg) => arg.startsWith("--type="))?.slice(7) ??
        readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      total += kb / 1024;
      parts.push(`${type} ${(kb / 1024).toFixed(0)}`);
    } catch {
      // gone
    }
    for (const child of tree.get(pid) ?? []) visit(child);
  };
  visit(root);
  return { total, parts };
}

const report = (what: string, pss: Pss) =>
  console.log(`${what}: ${pss.total.toFixed(0)} MB PSS (${pss.parts.join(", ")})`);

test("memory: the signed-in program against a bare web engine window", async () => {
  const service = await startService();
  try {
    // The floor: a bare window with a static page.
    const page = join(mkdtempSync(join(tmpdir(), "quillmoor-bare-")), "page.html");
    writeFileSync(page, "<!doctype html><title>Bare</title><h1>Hello</h1><p>A static page.</p>");
    const home = freshHome();
    const floor = spawn(bare, [page], {
      env: { ...process.env, HOME: home, XDG_CACHE_HOME: join(home, "cache") },
      stdio: "ignore",
    });
    await sleep(settleMs);
    const floorPss = treePss(floor.pid ?? 0);
    floor.kill("SIGTERM");
    report("bare web engine window", floorPss);

    const email = `bench-${Date.now()}@example.test`;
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
      await sleep(settleMs);
      const signedIn = treePss(shell.process.pid ?? 0);
      report("program, signed in on the to-do page", signedIn);
      const heap = await main.evaluate(() => {
        const memory = (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory;
        return memory ? memory.usedJSHeapSize / 1048576 : 0;
      });
      console.log(`main page's script heap: ${heap.toFixed(0)} MB`);

      let before = signedIn.total;
      for (const kind of ["todo", "capture"]) {
        await main.evaluate(
          (label) =>
            window.__QUILLMOOR__.window.create(label, {
              width: 320,
              height: 440,
              visible: true,
              transparent: true,
              decorations: false,
            }),
          `float-${kind}`,
        );
        await sleep(settleMs);
        const withFloat = treePss(shell.process.pid ?? 0);
        report(`with float-${kind}`, withFloat);
        console.log(`float-${kind} adds ${(withFloat.total - before).toFixed(0)} MB`);
        before = withFloat.total;
      }
      console.log(
        `ratio program/bare: ${(signedIn.total / floorPss.total).toFixed(2)} (goal at most 1.5)`,
      );
    } finally {
      await shell.stop();
    }
  } finally {
    await service.stop();
  }
});
