// The real service for the shell's tests: started on the address the shell's
// build configuration (config/local.json) names, with accounts registered
// and confirmed over HTTP as a browser would.
import { expect } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createApiClient } from "../../../web/src/core/api/client";
import { createCookieJar } from "../../../web/src/core/api/cookieJar.testing";

export const serviceUrl = "http://127.0.0.1:8787";
const serviceProgram = resolve(
  import.meta.dirname,
  "../../../../build/apps/service/quillmoor-service",
);
export const password = "a calm and long password";

/** Resolves when nothing listens on the port, so the test never talks to a stranger. */
function portIsFree(port: number): Promise<boolean> {
  return new Promise((done) => {
    const probe = createServer();
    probe.once("error", () => done(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => done(true)));
  });
}

export interface RunningService {
  dataDir: string;
  register(email: string, locale?: "en" | "de"): Promise<void>;
  stop(): Promise<void>;
}

export async function startService(): Promise<RunningService> {
  expect(await portIsFree(8787)).toBe(true);
  const dataDir = mkdtempSync(join(tmpdir(), "quillmoor-service-"));
  const child: ChildProcess = spawn(
    serviceProgram,
    [
      "--listen",
      "127.0.0.1:8787",
      "--data-dir",
      dataDir,
      "--public-url",
      serviceUrl,
      "--desktop-origin",
      "app://quillmoor",
      "--log-level",
      "warn",
    ],
    { stdio: ["ignore", "ignore", "inherit"] },
  );
  await expect
    .poll(
      () =>
        fetch(`${serviceUrl}/api/v1/health`).then(
          (answer) => answer.ok,
          () => false,
        ),
      { timeout: 20_000 },
    )
    .toBe(true);

  async function register(email: string, locale: "en" | "de" = "en"): Promise<void> {
    const jar = createCookieJar();
    const api = createApiClient({
      baseUrl: serviceUrl,
      auth: { kind: "cookie" },
      getLocale: () => locale,
      fetch: jar.transport,
      readCookie: jar.readCookie,
    });
    await api.post("/auth/register", {
      name: "Ada",
      email,
      password,
      password_confirmation: password,
      locale,
      timezone: "Europe/Berlin",
      accept_terms: true,
    });
    let link = "";
    await expect
      .poll(
        () => {
          const mailDir = join(dataDir, "mail");
          const mails = readdirSync(mailDir, { withFileTypes: true })
            .filter((entry) => entry.name.endsWith(".eml"))
            .map((entry) => readFileSync(join(mailDir, entry.name), "utf8"))
            .filter((text) => text.includes(email));
          link =
            mails
              .flatMap((text) => text.match(/https?:\/\/[^\s"'<>]+/g) ?? [])
              .find((found) => found.includes("/auth/email/verify")) ?? "";
          return link;
        },
        { timeout: 20_000 },
      )
      .not.toBe("");
    const verified = await fetch(link.replaceAll("&amp;", "&"), { redirect: "manual" });
    expect(verified.status).toBeLessThan(400);
  }

  return {
    dataDir,
    register,
    async stop() {
      if (child.exitCode === null) {
        const ended = new Promise((done) => child.once("exit", done));
        child.kill("SIGTERM");
        await ended;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
