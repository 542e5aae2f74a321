// Measures the budget planner in headless Chromium with 10,000 bookings in the
// chosen month: the booking list drawn after the data arrives (only the rows
// in view are on the page), a search typed key by key or a kind filter
// changed, beside a plain filter over the same rows, and the bundle with its
// projection and overview and a year's schedule of 50 rules.
// Limits: the list under 100 ms, a key or filter under 50 ms, the bundle and
// the schedule under 20 ms each.
//
// Usage: node bench/budget-planner.mjs [runs]
import { resolve } from "node:path";
import { chromium } from "@playwright/test";
import { build } from "vite";

const runs = Number(process.argv[2] ?? 40);
const appRoot = resolve(import.meta.dirname, "../apps/web");
const output = await build({
  configFile: false,
  root: appRoot,
  logLevel: "silent",
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  build: {
    write: false,
    cssCodeSplit: false,
    lib: {
      entry: resolve(appRoot, "src/tools/budget-planner/plannerBench.testing.tsx"),
      formats: ["iife"],
      name: "plannerBench",
      fileName: "bench",
    },
  },
});
const files = [output].flat().flatMap((result) => result.output);
const code = files
  .filter((file) => file.type === "chunk")
  .map((chunk) => chunk.code)
  .join("\n");
const styles = files
  .filter((file) => file.type === "asset" && file.fileName.endsWith(".css"))
  .map((asset) => String(asset.source))
  .join("\n");

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.setContent("<!doctype html><html><body></body></html>");
  await page.addStyleTag({ content: styles });
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(async (n) => {
    const bench = globalThis.plannerBench;
    await bench.prepare();
    // A few rounds first, so the figures are not the first compilation's.
    bench.timeFirstDraws(3);
    bench.timeKeystrokes(8);
    bench.timeBundles(3);
    bench.timeYearSchedules(3);
    return {
      draw: bench.timeFirstDraws(n),
      keys: bench.timeKeystrokes(n),
      plain: bench.timePlainFilters(n),
      bundle: bench.timeBundles(n),
      schedule: bench.timeYearSchedules(n),
    };
  }, runs);
  const quantile = (times, q) => {
    const sorted = [...times].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  };
  const summary = (times) =>
    `p50 ${quantile(times, 0.5).toFixed(2)} ms, p95 ${quantile(times, 0.95).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms`;
  const checks = [
    ["list of 10,000 drawn after data", result.draw.times, 100],
    ["search key or filter change", result.keys, 50],
    ["plain filter over the same rows", result.plain, null],
    ["bundle, projection and overview", result.bundle, 20],
    ["a year's schedule of 50 rules", result.schedule, 20],
  ];
  for (const [name, times, limit] of checks) {
    console.log(`${name.padEnd(34)} ${summary(times)}${limit ? `  (limit ${limit} ms)` : ""}`);
  }
  console.log(`booking rows on the page: ${result.draw.rows} of 10000`);
  for (const [name, times, limit] of checks) {
    if (limit && quantile(times, 0.95) >= limit) {
      console.error(`over the limit: ${name}`);
      process.exitCode = 1;
    }
  }
} finally {
  await browser.close();
}
