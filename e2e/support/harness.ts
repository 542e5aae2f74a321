// Builds a page harness (a `*.testing.ts` module of the web app) into one
// script that a test adds to a real page of the service's origin.
import { resolve } from "node:path";
import type { Page } from "@playwright/test";
import { build } from "vite";
import type { ApiClient } from "../../apps/web/src/core/api/client";
import { registration } from "./account";
import { uniqueEmail } from "./mail";

const appRoot = resolve(import.meta.dirname, "../../apps/web");

/** The harness at `entry` (relative to apps/web) as the code of one classic script. */
export async function buildPageHarness(entry: string, name: string): Promise<string> {
  const output = await build({
    configFile: false,
    root: appRoot,
    logLevel: "silent",
    define: {
      // Library builds leave this to the host; a page has no `process`.
      "process.env.NODE_ENV": JSON.stringify("production"),
      __QM_BUILD_CONFIG__: JSON.stringify({
        apiUrl: "http://127.0.0.1:8797",
        version: "0.1.0",
        mode: "e2e",
      }),
    },
    build: {
      write: false,
      minify: false,
      lib: { entry: resolve(appRoot, entry), formats: ["iife"], name, fileName: "harness" },
    },
  });
  let code = "";
  for (const result of Array.isArray(output) ? output : [output]) {
    if (!("output" in result)) continue;
    for (const chunk of result.output) if (chunk.type === "chunk") code += chunk.code;
  }
  if (code === "") throw new Error(`the harness ${entry} built to nothing`);
  return code;
}

/** Registers a fresh account through the API client of the harness under `window[handle]`. */
export function registerThroughHarness(page: Page, handle: string): Promise<void> {
  return page.evaluate(
    async ({ handle: name, body }) => {
      const harness = (window as unknown as Record<string, { api: ApiClient }>)[name];
      if (!harness) throw new Error(`no harness ${name} on the page`);
      await harness.api.post("/auth/register", body);
    },
    { handle, body: registration(uniqueEmail(handle)) },
  );
}
