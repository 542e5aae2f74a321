// Measures the planner's overview figures in headless Chromium over five years
// of twenty bookings a day (36,500 bookings, 30 categories with versions,
// exceptions and carry-over, 20 rules, 5 goals, 3 debts): all time from a
// bundle never seen before, beside one plain pass summing the same bookings,
// and a switch to another month of a bundle already open.
//
// Usage: node bench/budget-overview.mjs [runs]
import { resolve } from "node:path";
import { chromium } from "@playwright/test";
import { build } from "vite";

const runs = Number(process.argv[2] ?? 30);
const limits = { allTime: 50, monthSwitch: 20 };
const appRoot = resolve(import.meta.dirname, "../apps/web");
const output = await build({
  configFile: false,
  root: appRoot,
  logLevel: "silent",
  define: {
    "process.env.NODE_ENV": JSON.stringify("production"),
    __QM_BUILD_CONFIG__: JSON.stringify({}),
  },
  build: {
    write: false,
    lib: {
      entry: resolve(appRoot, "src/tools/budget-planner/overviewBench.testing.ts"),
      formats: ["iife"],
      name: "overviewBench",
      fileName: "bench",
    },
  },
});
const code = [output]
  .flat()
  .flatMap((result) => result.output)
  .filter((chunk) => chunk.type === "chunk")
  .map((chunk) => chunk.code)
  .join("\n");
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const page = await browser.newPage();
  await page.setContent("<!doctype html><html><body></body></html>");
  await page.addScriptTag({ content: code });
  const result = await page.evaluate((n) => {
    const bench = globalThis.overviewBench;
    bench.timeAllTime(3);
    bench.timeMonthSwitch(5);
    return {
      bookings: bench.bookingCount,
      allTime: bench.timeAllTime(n),
      plain: bench.timePlainPass(n),
      monthSwitch: bench.timeMonthSwitch(n),
    };
  }, runs);
  const sorted = (times) => [...times].sort((a, b) => a - b);
  const at = (times, q) => sorted(times)[Math.min(times.length - 1, Math.floor(q * times.length))];
  const line = (times) =>
    `p50 ${at(times, 0.5).toFixed(2)} ms, p95 ${at(times, 0.95).toFixed(2)} ms`;
  console.log(`${result.bookings} bookings, ${runs} runs each`);
  console.log(
    `overview figures, all time, fresh bundle: ${line(result.allTime)} (limit ${limits.allTime} ms)`,
  );
  console.log(`one plain pass summing the bookings:     ${line(result.plain)}`);
  console.log(
    `switching to another month:              ${line(result.monthSwitch)} (limit ${limits.monthSwitch} ms)`,
  );
  if (
    at(result.allTime, 0.95) >= limits.allTime ||
    at(result.monthSwitch, 0.95) >= limits.monthSwitch
  ) {
    console.error("the overview figures take longer than their limit");
    process.exitCode = 1;
  }
} finally {
  await browser.close();
}
