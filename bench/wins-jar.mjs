// Measures the little wins jar in headless Chromium: a full jar's star layout
// (thirty ids, every drop simulated), beside drawing the jar picture alone from
// a layout already made. The layout must stay well inside one 60 Hz frame.
//
// Usage: node bench/wins-jar.mjs [runs]
import { resolve } from "node:path";
import { chromium } from "@playwright/test";
import { build } from "vite";

const runs = Number(process.argv[2] ?? 60);
const appRoot = resolve(import.meta.dirname, "../apps/web");
const output = await build({
  configFile: false,
  root: appRoot,
  logLevel: "silent",
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  build: {
    write: false,
    lib: {
      entry: resolve(appRoot, "src/tools/little-wins/jarBench.testing.tsx"),
      formats: ["iife"],
      name: "jarBench",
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
    const bench = globalThis.jarBench;
    bench.timeLayouts(5);
    bench.timeDrawings(3);
    return { layout: bench.timeLayouts(n), drawing: bench.timeDrawings(n) };
  }, runs);
  const summary = (times) => {
    const sorted = [...times].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return `p50 ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${sorted.at(-1).toFixed(2)} ms`;
  };
  console.log(`full jar layout (30 ids), ${runs} runs: ${summary(result.layout)}`);
  console.log(`jar picture drawn alone,   ${runs} runs: ${summary(result.drawing)}`);
  const p95 = [...result.layout].sort((a, b) => a - b)[Math.floor(0.95 * runs)];
  if (p95 >= 16) {
    console.error("the layout takes longer than a frame");
    process.exitCode = 1;
  }
} finally {
  await browser.close();
}
