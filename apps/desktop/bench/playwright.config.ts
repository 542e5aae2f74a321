import { defineConfig } from "@playwright/test";

// Benchmarks that need the real shell and service, driven like the shell's
// end-to-end tests; they print figures and check nothing against a clock.
export default defineConfig({
  testDir: ".",
  testMatch: "*.bench.ts",
  timeout: 300_000,
  retries: 0,
  workers: 1,
  reporter: [["list"]],
  outputDir: "../../../build/desktop-bench-results",
});
