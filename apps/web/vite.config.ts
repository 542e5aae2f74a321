import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

// The one build configuration, shared with the desktop shell's CMake build.
const configFile =
  process.env.QUILLMOOR_CONFIG ?? resolve(import.meta.dirname, "../../config/local.json");
const buildConfig: unknown = JSON.parse(readFileSync(configFile, "utf8"));

// The shell's web engine is Chromium 102; nothing newer may reach the bundle.
const engineTarget = "chrome102";

export default defineConfig({
  plugins: [react()],
  define: {
    __QM_BUILD_CONFIG__: JSON.stringify(buildConfig),
  },
  build: {
    target: engineTarget,
    cssTarget: engineTarget,
    outDir: process.env.QUILLMOOR_WEB_OUT ?? "dist",
    emptyOutDir: true,
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
