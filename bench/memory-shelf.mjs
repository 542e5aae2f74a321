// Opens the memory shelf with 24 jars (23 full and closed, the 24th with 12
// notes) in Debian's Chromium and records the page's long tasks (the
// PerformanceObserver's `longtask` entries, every task over 50 ms). Beside
// it, the same for an account whose shelf holds one empty jar.
//
// Each run loads the dashboard, then steps to the shelf inside the app and
// waits until every jar shows its stars: the longest task of that step
// (loading the shelf's code and the wins, drawing the cases, laying out the
// stars) is the figure, the goal no task over 50 ms; the longest task of the
// dashboard's own load is shown beside it.
//
// Usage (needs build/apps/service/quillmoor-service and the end-to-end web
// build in build/web-e2e; it serves on the end-to-end port, so take its lock):
//   flock /tmp/qm-e2e.lock node bench/memory-shelf.mjs [runs]
// A web build made for another port is served with [port] [web root].
import { randomUUID } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "@playwright/test";
import { BenchService, sleep } from "./lib/service.mjs";

const runs = Number(process.argv[2] ?? 5);
const port = Number(process.argv[3] ?? 8797);
const webRoot = process.argv[4] ?? "build/web-e2e";
const dataDir = mkdtempSync(join(tmpdir(), "qm-shelf-"));
const base = `http://127.0.0.1:${port}`;
const service = new BenchService("build/apps/service/quillmoor-service", port, dataDir, [
  "--web-root",
  webRoot,
  "--public-url",
  base,
  "--allow-origin",
  base,
  "--rate-limit-factor",
  "100",
]);

// Installed before the page's own code: every long task.
const observe = () => {
  globalThis.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      globalThis.__longTasks.push({ start: entry.startTime, duration: entry.duration });
    }
  }).observe({ type: "longtask", buffered: true });
};

async function confirmMail(page, email) {
  for (let i = 0; i < 200; i++) {
    const mails = readdirSync(join(dataDir, "mail"), { withFileTypes: true })
      .filter((entry) => entry.name.endsWith(".eml"))
      .map((entry) => readFileSync(join(dataDir, "mail", entry.name), "utf8"))
      .filter((text) => text.includes(email));
    const link = mails
      .flatMap((text) => text.match(/https?:\/\/[^\s"'<>]+/g) ?? [])
      .find((found) => found.includes("/auth/email/verify"));
    if (link) {
      await page.goto(link.replaceAll("&amp;", "&"));
      return;
    }
    await sleep(50);
  }
  throw new Error("no confirmation mail");
}

async function signUp(context, page, email) {
  await context.request.get(`${base}/sanctum/csrf-cookie`);
  const headers = async () => {
    const token = (await context.cookies()).find((c) => c.name === "XSRF-TOKEN")?.value ?? "";
    return { "X-Requested-With": "XMLHttpRequest", "X-XSRF-TOKEN": decodeURIComponent(token) };
  };
  const register = await context.request.post(`${base}/api/v1/auth/register`, {
    headers: await headers(),
    data: {
      name: "Bench",
      email,
      password: "a calm and long password",
      password_confirmation: "a calm and long password",
      locale: "en",
      timezone: "UTC",
      accept_terms: true,
    },
  });
  if (!register.ok()) throw new Error(`register: ${register.status()}`);
  await confirmMail(page, email);
  return headers;
}

async function addNotes(context, headers, count) {
  for (let start = 0; start < count; start += 100) {
    const mutations = Array.from({ length: Math.min(100, count - start) }, (_, i) => ({
      mutation_id: randomUUID(),
      method: "PUT",
      path: `/wins/memories/${randomUUID()}`,
      body: { text: `Little win ${start + i + 1}` },
      client_time: new Date().toISOString(),
    }));
    const answer = await context.request.post(`${base}/api/v1/sync/mutations`, {
      headers: await headers(),
      data: { mutations },
    });
    if (!answer.ok()) throw new Error(`batch: ${answer.status()}`);
  }
}

/**
 * Loads the dashboard, lets it settle, then goes to the shelf inside the app
 * (as the menu would) and waits for every star; answers the long tasks from
 * that step on, and those of the dashboard's own load.
 */
async function openShelf(page, stars) {
  await page.goto(`${base}/`);
  await page.waitForLoadState("networkidle");
  await page.waitForTimeout(1500);
  const from = await page.evaluate(() => {
    const at = performance.now();
    // A step the router hears as a navigation: to the shelf and back out, then forward to it.
    globalThis.history.pushState(globalThis.history.state, "", "/tools/memory-shelf");
    globalThis.history.back();
    setTimeout(() => globalThis.history.forward(), 50);
    return at;
  });
  await page.locator(".qm-shelf-case").first().waitFor();
  await page.waitForFunction(
    (count) => globalThis.document.querySelectorAll(".qm-shelf-jar__star").length === count,
    stars,
    { timeout: 60_000 },
  );
  // Let a task still running end and be reported.
  await page.waitForTimeout(300);
  const tasks = await page.evaluate(() => globalThis.__longTasks);
  return {
    boot: tasks.filter((task) => task.start < from),
    shelf: tasks.filter((task) => task.start + task.duration > from),
  };
}

const longest = (tasks) => Math.max(0, ...tasks.map((task) => task.duration));
const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, worst ${sorted.at(-1).toFixed(0)} ms`;
};

await service.start();
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
try {
  for (const [label, notes, stars] of [
    ["one empty jar", 0, 0],
    ["24 jars, 702 notes", 23 * 30 + 12, 23 * 30 + 12],
  ]) {
    const context = await browser.newContext({ viewport: { width: 1440, height: 1000 } });
    await context.addInitScript(observe);
    const page = await context.newPage();
    const headers = await signUp(context, page, `shelf-${randomUUID()}@example.test`);
    await addNotes(context, headers, notes);
    await openShelf(page, stars); // the first load fills the HTTP cache
    const boot = [];
    const shelf = [];
    for (let run = 0; run < runs; run++) {
      const tasks = await openShelf(page, stars);
      boot.push(longest(tasks.boot));
      shelf.push(longest(tasks.shelf));
    }
    console.log(`${label}:`);
    console.log(`  longest task of the dashboard's load:  ${summary(boot)}`);
    console.log(`  longest task while the shelf opens:    ${summary(shelf)}`);
    await context.close();
  }
} finally {
  await browser.close();
  await service.kill();
  rmSync(dataDir, { recursive: true, force: true });
}
