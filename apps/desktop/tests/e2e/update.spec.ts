import { expect, test, type Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { createServer, type Server } from "node:http";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  readFileSync,
  readlinkSync,
  writeFileSync,
} from "node:fs";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { fixtureProgram, fixtureWebApp, freshHome, startShell, type RunningShell } from "./shell";

let shell: RunningShell | undefined;
let server: Server | undefined;

test.afterEach(async () => {
  await shell?.stop();
  shell = undefined;
  server?.close();
  server = undefined;
  delete process.env.QM_FIXTURE_UPDATE_ENDPOINT;
  delete process.env.QM_FIXTURE_UPDATE_KEY;
  delete process.env.QM_FIXTURE_VERSION;
});

async function invoke(page: Page, command: string): Promise<{ ok: boolean; value: unknown }> {
  return page.evaluate(async (c) => {
    try {
      return { ok: true, value: await window.__QUILLMOOR__.invoke(c, {}) };
    } catch (error) {
      return { ok: false, value: (error as Error).message };
    }
  }, command);
}

/** A release archive whose program only notes that it was started. */
function makeRelease(folder: string): string {
  const top = join(folder, "quillmoor-1.3.0-Linux");
  mkdirSync(join(top, "bin"), { recursive: true });
  const program = join(top, "bin", "quillmoor");
  writeFileSync(program, '#!/bin/sh\necho "$0" > "$HOME/relaunched"\n');
  chmodSync(program, 0o755);
  const archive = join(folder, "release.tar.gz");
  execFileSync("tar", ["-czf", archive, "-C", folder, "quillmoor-1.3.0-Linux"]);
  return archive;
}

function minisign(args: string[]): void {
  execFileSync("minisign", args, { stdio: "ignore" });
}

test("updates are checked against the manifest, refused unsigned, and installed when genuine", async () => {
  const home = freshHome();
  const keys = join(home, "keys");
  mkdirSync(keys);
  for (const name of ["release", "stranger"]) {
    minisign(["-G", "-W", "-p", join(keys, `${name}.pub`), "-s", join(keys, `${name}.key`)]);
  }
  const archive = makeRelease(keys);
  const signature = (key: string) => {
    const out = join(keys, `${key}.minisig`);
    minisign([
      "-S",
      "-s",
      join(keys, `${key}.key`),
      "-m",
      archive,
      "-x",
      out,
      "-t",
      "Quillmoor 1.3.0",
    ]);
    return readFileSync(out).toString("base64");
  };

  let manifest: Record<string, unknown> = {};
  server = createServer((request, response) => {
    if (request.url === "/latest.json") {
      response.setHeader("content-type", "application/json");
      response.end(JSON.stringify(manifest));
    } else if (request.url === "/release.tar.gz") {
      response.end(readFileSync(archive));
    } else {
      response.statusCode = 404;
      response.end();
    }
  });
  await new Promise<void>((done) => server?.listen(0, "127.0.0.1", done));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const release = (version: string, url: string, sig: string) => ({
    version,
    pub_date: "2026-12-01T10:00:00Z",
    platforms: { "linux-x86_64-archive": { url: `${base}${url}`, signature: sig } },
  });

  process.env.QM_FIXTURE_UPDATE_ENDPOINT = `${base}/latest.json`;
  process.env.QM_FIXTURE_UPDATE_KEY = readFileSync(join(keys, "release.pub")).toString("base64");
  process.env.QM_FIXTURE_VERSION = "1.2.0";
  shell = await startShell(home, [fixtureWebApp], fixtureProgram);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);

  manifest = release("v1.2.0", "/release.tar.gz", signature("release"));
  expect(await invoke(page, "update_check")).toEqual({ ok: true, value: null });
  manifest = release("1.1.9", "/release.tar.gz", signature("release"));
  expect(await invoke(page, "update_check")).toEqual({ ok: true, value: null });
  manifest = release("1.3.0", "/release.tar.gz", signature("release"));
  expect(await invoke(page, "update_check")).toEqual({ ok: true, value: "1.3.0" });

  manifest = release("1.3.0", "/release.tar.gz", signature("stranger"));
  expect(await invoke(page, "update_install")).toEqual({
    ok: false,
    value: "the update was signed with another key",
  });
  manifest = release("1.3.0", "/gone.tar.gz", signature("release"));
  expect(await invoke(page, "update_install")).toEqual({
    ok: false,
    value: "Download request failed with status: 404",
  });
  expect(shell.process.exitCode).toBeNull();
  const installed = join(home, "data", "app.quillmoor.desktop", "program");
  expect(existsSync(join(installed, "current"))).toBe(false);

  manifest = release("1.3.0", "/release.tar.gz", signature("release"));
  // A successful install ends the process: the answer may never arrive.
  await page.evaluate(() => {
    void window.__QUILLMOOR__.invoke("update_install", {}).catch(() => undefined);
  });
  expect(await shell.exited).toBe(0);
  expect(readlinkSync(join(installed, "current"))).toBe("versions/1.3.0");
  const relaunched = join(home, "relaunched");
  await expect.poll(() => existsSync(relaunched)).toBe(true);
  expect(readFileSync(relaunched, "utf8").trim()).toBe(join(installed, "current/bin/quillmoor"));
});
