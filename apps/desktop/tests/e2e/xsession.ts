// A window manager and a tray host on the test display, and the xdotool
// probes the shell's tests read the screen with.
import { execFileSync, spawn } from "node:child_process";

export function xdotool(...args: string[]): string {
  return execFileSync("xdotool", args, { encoding: "utf8" }).trim();
}

/** The visible windows whose class matches (every window with `all`). */
export function windowsOf(className: string, all = false): string[] {
  try {
    const visible = all ? [] : ["--onlyvisible"];
    return xdotool("search", ...visible, "--classname", className)
      .split("\n")
      .filter(Boolean);
  } catch {
    return [];
  }
}

export function activeWindowName(): string {
  try {
    return xdotool("getactivewindow", "getwindowname");
  } catch {
    return "";
  }
}

/**
 * Polls until the probe holds. Gives up after `limitMs` with what it waited
 * for, so a stuck step names itself instead of running into the test's limit.
 */
export async function until<T>(
  what: string,
  probe: () => T | undefined | false | Promise<T | undefined | false>,
  limitMs = 20_000,
): Promise<T> {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting: ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** A tray host at the top left (its first icon sits at about (12, 12)); the result ends it. */
export async function startTray(): Promise<() => void> {
  const tray = spawn(
    "trayer",
    ["--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120"].concat([
      "--height",
      "24",
      "--SetDockType",
      "true",
      "--expand",
      "false",
    ]),
    { stdio: "ignore" },
  );
  await until("the tray host", () => windowsOf("trayer", true).length > 0);
  return () => void tray.kill("SIGTERM");
}

/** Starts openbox and a tray host; the result ends both. */
export async function startDesktop(): Promise<() => void> {
  const manager = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
  // A window mapped before the manager runs is never put in front, so the
  // shell starts only once the manager has set itself up.
  await until("the window manager", () => windowsOf("openbox", true).length > 0);
  const endTray = await startTray();
  return () => {
    endTray();
    manager.kill("SIGTERM");
  };
}
