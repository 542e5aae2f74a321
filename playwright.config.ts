import { defineConfig } from "@playwright/test";

// End-to-end tests drive Debian's Chromium against the real service, which
// serves a web build made for this port (config/e2e.json).
const port = 8797;
// The component gallery exists only in development, so it is looked at
// through the development server.
const galleryPort = 5199;

export default defineConfig({
  testDir: "e2e",
  timeout: 60_000,
  retries: 0,
  workers: 1,
  reporter: [["list"]],
  use: {
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    },
  },
  projects: [
    {
      name: "app",
      testIgnore: /gallery\.spec\.ts$/,
      use: { baseURL: `http://127.0.0.1:${port}` },
    },
    {
      name: "gallery",
      testMatch: /gallery\.spec\.ts$/,
      use: { baseURL: `http://127.0.0.1:${galleryPort}` },
    },
  ],
  webServer: [
    {
      command: `bash scripts/e2e-service ${port}`,
      url: `http://127.0.0.1:${port}/api/v1/health`,
      reuseExistingServer: false,
      timeout: 60_000,
      stdout: "ignore",
      stderr: "pipe",
    },
    {
      command: `npx vite apps/web --host 127.0.0.1 --port ${galleryPort} --strictPort`,
      url: `http://127.0.0.1:${galleryPort}/gallery.html`,
      reuseExistingServer: false,
      timeout: 120_000,
      stdout: "ignore",
      stderr: "pipe",
    },
  ],
});
