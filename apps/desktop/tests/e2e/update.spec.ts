import { expect, test, type Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { createServer, type Server } from "node:http";
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  symlinkSync,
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

/** A release archive whose program only notes each start: its version, path and arguments. */
function makeRelease(folder: string): string {
  const top = join(folder, "quillmoor-1.3.0-Linux");
  mkdirSync(join(top, "bin"), { recursive: true });
  const program = join(top, "bin", "quillmoor");
  writeFileSync(program, '#!/bin/sh\necho "1.3.0 $0 $*" >> "$HOME/started"\n');
  chmodSync(program, 0o755);
  const archive = join(folder, "release.tar.gz");
  execFileSync("tar", ["-czf", archive, "-C", folder, "quillmoor-1.3.0-Linux"]);
  return archive;
}

function minisign(args: string[]): void {
  execFileSync("minisign", args, { stdio: "ignore" });
}

/** Key pairs named `names` in `folder`. */
function makeKeys(folder: string, names: string[]): void {
  mkdirSync(folder, { recursive: true });
  for (const name of names) {
    minisign(["-G", "-W", "-p", join(folder, `${name}.pub`), "-s", join(folder, `${name}.key`)]);
  }
}

/** The program installed the way releases are: versions side by side, "current" naming one. */
function installAs(home: string, version: string): string {
  const root = join(home, "data", "app.quillmoor.desktop", "program");
  mkdirSync(join(root, "versions", version, "bin"), { recursive: true });
  copyFileSync(fixtureProgram, join(root, "versions", version, "bin", "quillmoor"));
  chmodSync(join(root, "versions", version, "bin", "quillmoor"), 0o755);
  symlinkSync(`versions/${version}`, join(root, "current"));
  return root;
}

test("updates are checked against the manifest, refused unsigned, and installed when genuine", async () => {
  const home = freshHome();
  const keys = join(home, "keys");
  makeKeys(keys, ["release", "stranger"]);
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
  const installed = installAs(home, "1.2.0");
  mkdirSync(join(installed, "versions", "1.1.0", "bin"), { recursive: true });
  shell = await startShell(home, [fixtureWebApp], join(installed, "current", "bin", "quillmoor"));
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
  expect(readlinkSync(join(installed, "current"))).toBe("versions/1.2.0");

  // Started at login through the link, not the version running now.
  await page.evaluate(() => window.__QUILLMOOR__.autostart.enable());
  const entry = readFileSync(
    join(home, "config", "autostart", "app.quillmoor.desktop.desktop"),
    "utf8",
  );
  const exec = /^Exec="(.*)" --autostart$/m.exec(entry);
  expect(exec?.[1]).toBe(join(installed, "current", "bin", "quillmoor"));

  manifest = release("1.3.0", "/release.tar.gz", signature("release"));
  // A successful install ends the process: the answer may never arrive.
  await page.evaluate(() => {
    void window.__QUILLMOOR__.invoke("update_install", {}).catch(() => undefined);
  });
  expect(await shell.exited).toBe(0);
  expect(readlinkSync(join(installed, "current"))).toBe("versions/1.3.0");
  // The version before stays for one rollback; older ones go.
  expect(readdirSync(join(installed, "versions")).sort()).toEqual(["1.2.0", "1.3.0"]);
  const started = join(home, "started");
  const program = join(installed, "current", "bin", "quillmoor");
  await expect.poll(() => existsSync(started)).toBe(true);
  expect(readFileSync(started, "utf8")).toBe(`1.3.0 ${program} \n`);

  // The next login starts the new version.
  execFileSync(exec?.[1] ?? "", ["--autostart"], { env: { ...process.env, HOME: home } });
  expect(readFileSync(started, "utf8")).toBe(`1.3.0 ${program} \n1.3.0 ${program} --autostart\n`);
});

test("an answer that comes after a reload reaches no call of the new page", async () => {
  const home = freshHome();
  const keys = join(home, "keys");
  makeKeys(keys, ["release"]);
  // Each manifest request waits until the test lets it go.
  const waiting: ((version: string) => void)[] = [];
  server = createServer((request, response) => {
    waiting.push((version) => {
      response.setHeader("content-type", "application/json");
      response.end(
        JSON.stringify({
          version,
          platforms: { "linux-x86_64": { url: "https://example.org/r.tgz", signature: "x" } },
        }),
      );
    });
  });
  await new Promise<void>((done) => server?.listen(0, "127.0.0.1", done));
  process.env.QM_FIXTURE_UPDATE_ENDPOINT = `http://127.0.0.1:${(server.address() as AddressInfo).port}/latest.json`;
  process.env.QM_FIXTURE_UPDATE_KEY = readFileSync(join(keys, "release.pub")).toString("base64");
  process.env.QM_FIXTURE_VERSION = "1.2.0";
  shell = await startShell(home, [fixtureWebApp], fixtureProgram);
  const page = await shell.page("main");
  await page.waitForFunction(() => "__QUILLMOOR__" in window);

  // The first load's first call, still open when the page reloads.
  await page.evaluate(() => {
    void window.__QUILLMOOR__.invoke("update_check", {}).catch(() => undefined);
  });
  await expect.poll(() => waiting.length).toBe(1);
  await page.reload();
  await page.waitForFunction(() => "__QUILLMOOR__" in window);

  // The new load's first call carries the same number.
  await page.evaluate(() => {
    (window as unknown as { answer: Promise<unknown> }).answer = window.__QUILLMOOR__.invoke(
      "update_check",
      {},
    );
  });
  await expect.poll(() => waiting.length).toBe(2);
  waiting[0]("1.3.0"); // the old load's answer: a newer version
  waiting[1]("1.2.0"); // this load's answer: nothing newer
  expect(
    await page.evaluate(() => (window as unknown as { answer: Promise<unknown> }).answer),
  ).toBe(null);
});
