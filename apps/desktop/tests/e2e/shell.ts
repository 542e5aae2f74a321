import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium, type Browser, type Page } from "@playwright/test";

const buildDir = resolve(import.meta.dirname, "../../../../build");
export const shellProgram = join(buildDir, "apps/desktop/quillmoor");
/** The shell over a folder packed at start, and the bundled fixture app for it. */
export const fixtureProgram = join(buildDir, "apps/desktop/tests/desktop_fixture_shell");
export const fixtureWebApp = join(buildDir, "desktop-fixture-web");

/** A user profile of its own: home, settings and data folders. */
export function freshHome(): string {
  return mkdtempSync(join(tmpdir(), "quillmoor-e2e-"));
}

export interface RunningShell {
  process: ChildProcess;
  browser: Browser;
  exited: Promise<number | null>;
  page(label: string): Promise<Page>;
  stop(): Promise<void>;
}

let nextPort = 9400 + (process.pid % 200);

function shellEnv(home: string, port?: number): NodeJS.ProcessEnv {
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    ...(port === undefined ? {} : { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` }),
  };
}

function exitOf(child: ChildProcess): Promise<number | null> {
  return new Promise((done) => child.once("exit", (code) => done(code)));
}

async function waitForDebugger(port: number, exited: Promise<unknown>): Promise<void> {
  let gone = false;
  void exited.then(() => (gone = true));
  for (;;) {
    if (gone) throw new Error("the shell ended before it could be reached");
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/json/version`);
      if (answer.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function startShell(
  home: string,
  args: string[] = [],
  program = shellProgram,
): Promise<RunningShell> {
  const port = nextPort++;
  const child = spawn(program, args, {
    env: shellEnv(home, port),
    stdio: ["ignore", "ignore", "pipe"],
  });
  child.stderr?.on("data", (chunk: Buffer) => {
    if (process.env.QM_SHELL_LOG) process.stderr.write(chunk);
  });
  const exited = exitOf(child);
  await waitForDebugger(port, exited);
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`, { noDefaults: true });

  async function page(label: string): Promise<Page> {
    for (;;) {
      for (const context of browser.contexts()) {
        for (const candidate of context.pages()) {
          if (!candidate.url().startsWith("app://quillmoor/")) continue;
          const current = await candidate
            .evaluate(() => ("__QUILLMOOR__" in window ? window.__QUILLMOOR__.label : null))
            .catch(() => null);
          if (current === label) return candidate;
        }
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  return {
    process: child,
    browser,
    exited,
    page,
    async stop() {
      await browser.close().catch(() => undefined);
      if (child.exitCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}

/** Starts the program once more and resolves with its exit code. */
export async function startAgain(home: string, args: string[]): Promise<number | null> {
  const child = spawn(shellProgram, args, { env: shellEnv(home), stdio: "ignore" });
  return exitOf(child);
}

interface ShellEvent {
  event: string;
  payload: unknown;
  source: string;
}

interface PageApi {
  label: string;
  drawing: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (message: ShellEvent) => void): Promise<() => void>;
  emit(event: string, payload?: unknown): Promise<unknown>;
  emitTo(label: string, event: string, payload?: unknown): Promise<unknown>;
  window: {
    current(): string;
    create(label: string, options: Record<string, unknown>): Promise<unknown>;
    exists(label: string): Promise<boolean>;
    close(label?: string): Promise<unknown>;
    show(label?: string): Promise<unknown>;
    minimize(label?: string): Promise<unknown>;
    isVisible(label?: string): Promise<boolean>;
    setSize(width: number, height: number, label?: string): Promise<unknown>;
    setPosition(x: number, y: number, label?: string): Promise<unknown>;
    innerSize(label?: string): Promise<{ width: number; height: number }>;
    outerPosition(label?: string): Promise<{ x: number; y: number }>;
  };
  opener: { openUrl(url: string): Promise<unknown> };
  autostart: {
    enable(): Promise<unknown>;
    disable(): Promise<unknown>;
    isEnabled(): Promise<boolean>;
  };
}

declare global {
  interface Window {
    __QUILLMOOR__: PageApi;
    __QUILLMOOR_SHELL__?: boolean;
    __events: ShellEvent[];
    fixture: Promise<Record<string, string>>;
    evalRan: boolean;
  }
}
