/* global process, console, fetch, setTimeout, URL, performance */
// Start-up figure: time from starting the process to the first paint of the
// main page, for the shell and, as the floor, for a bare web engine window
// that loads one static page. Both run under the same display, each with a
// fresh profile, several times in turn.
//
//   xvfb-run -a dbus-run-session -- node apps/desktop/bench/startup-bench.mjs [runs]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "@playwright/test";

const root = resolve(import.meta.dirname, "../../..");
const shell = join(root, "build/apps/desktop/quillmoor");
const bare = join(root, "build/apps/desktop/bench/bare_webengine");
const runs = Number(process.argv[2] ?? 5);
let port = 9700;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function firstPaint(program, args) {
  const home = mkdtempSync(join(tmpdir(), "quillmoor-bench-"));
  const debugPort = port++;
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
  };
  const started = Date.now();
  const child = spawn(program, args, { env, stdio: "ignore" });
  try {
    for (;;) {
      try {
        if ((await fetch(`http://127.0.0.1:${debugPort}/json/version`)).ok) break;
      } catch {
        // not listening yet
      }
      await sleep(20);
    }
    const browser = await chromium.connectOverCDP(`http://127.0.0.1:${debugPort}`, {
      noDefaults: true,
    });
    for (;;) {
      const page = browser.contexts().flatMap((c) => c.pages())[0];
      if (page) {
        const painted = await page
          .evaluate(() => {
            const paint = performance.getEntriesByType("paint")[0];
            return paint ? performance.timeOrigin + paint.startTime : null;
          })
          .catch(() => null);
        if (painted) {
          await browser.close();
          return painted - started;
        }
      }
      await sleep(20);
    }
  } finally {
    child.kill("SIGTERM");
    await new Promise((done) => child.once("exit", done));
    rmSync(home, { recursive: true, force: true });
  }
}

const page = join(mkdtempSync(join(tmpdir(), "quillmoor-bench-page-")), "index.html");
writeFileSync(page, "<!doctype html><title>Quillmoor</title><h1>Quillmoor</h1>");
const figures = { shell: [], bare: [] };
for (let i = 0; i < runs; i++) {
  figures.shell.push(await firstPaint(shell, []));
  figures.bare.push(await firstPaint(bare, [new URL(`file://${page}`).href]));
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [name, values] of Object.entries(figures)) {
  console.log(
    `${name.padEnd(6)} first paint ms: ${values.map((v) => v.toFixed(0)).join(" ")}  median ${median(values).toFixed(0)}`,
  );
}
console.log(
  `ratio (median shell / median bare): ${(median(figures.shell) / median(figures.bare)).toFixed(2)}`,
);
