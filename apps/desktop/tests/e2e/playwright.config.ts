import { defineConfig } from "@playwright/test";

// The real shell under Xvfb, driven over the Chrome DevTools Protocol. Run by
// apps/desktop/tests/e2e/run, which provides the display, the session bus and
// an unlocked keyring.
export default defineConfig({
  testDir: ".",
  testMatch: "*.spec.ts",
  timeout: 90_000,
  retries: 0,
  workers: 1,
  reporter: [["list"]],
  outputDir: "../../../../build/desktop-e2e-results",
});
