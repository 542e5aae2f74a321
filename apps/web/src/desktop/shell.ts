// The web side's one door to the desktop shell. The shell injects a frozen
// object and a flag into every page before the page's own scripts run; outside
// the shell both are absent and every desktop feature is skipped.
import type { TokenStore } from "../core/api/client";

interface ShellPageApi {
  label: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  window: { current(): string };
  autostart: {
    enable(): Promise<unknown>;
    disable(): Promise<unknown>;
    isEnabled(): Promise<unknown>;
  };
  opener: { openUrl(url: string): Promise<unknown> };
}

interface ShellGlobals {
  __QUILLMOOR_SHELL__?: boolean;
  __QUILLMOOR__?: ShellPageApi;
}

function readShellApi(): ShellPageApi | null {
  if (typeof window === "undefined") return null;
  const globals = window as unknown as ShellGlobals;
  return globals.__QUILLMOOR_SHELL__ === true && globals.__QUILLMOOR__
    ? globals.__QUILLMOOR__
    : null;
}

const shellApi = readShellApi();

/** Whether this page runs inside the desktop shell (checked once at load). */
export const isDesktopShell: boolean = shellApi !== null;

export interface DesktopClient {
  label(): string;
  vault: {
    read(): Promise<string | null>;
    write(token: string): Promise<void>;
    clear(): Promise<void>;
  };
  deviceName(): Promise<string>;
  openExternal(url: string): Promise<void>;
  autostart: { isEnabled(): Promise<boolean>; set(on: boolean): Promise<void> };
  updates: { check(): Promise<string | null>; install(): Promise<void> };
  tray: {
    closeChoice(tray: boolean, now: boolean): Promise<void>;
    labels(open: string, quit: string): Promise<void>;
  };
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** Wraps the page object; every call's failure is left to its caller's default. */
export function createDesktopClient(page: ShellPageApi): DesktopClient {
  const invoke = (command: string, args?: Record<string, unknown>) => page.invoke(command, args);
  return {
    label: () => page.label,
    vault: {
      read: async () => textOrNull(await invoke("auth_token_read")),
      write: async (token) => void (await invoke("auth_token_write", { token })),
      clear: async () => void (await invoke("auth_token_clear")),
    },
    deviceName: async () => {
      const name = await invoke("device_name");
      return typeof name === "string" ? name : "Quillmoor desktop";
    },
    openExternal: async (url) => void (await page.opener.openUrl(url)),
    autostart: {
      isEnabled: async () => (await page.autostart.isEnabled()) === true,
      set: async (on) => void (await (on ? page.autostart.enable() : page.autostart.disable())),
    },
    updates: {
      check: async () => textOrNull(await invoke("update_check")),
      install: async () => void (await invoke("update_install")),
    },
    tray: {
      closeChoice: async (tray, now) => void (await invoke("close_choice", { tray, now })),
      labels: async (open, quit) => void (await invoke("tray_labels", { open, quit })),
    },
  };
}

/** The page's desktop client, or null outside the shell. */
export const desktop: DesktopClient | null = shellApi ? createDesktopClient(shellApi) : null;

export interface TokenCache extends TokenStore {
  /** Forgets the token this page holds, leaving the vault alone. */
  drop(): void;
  /** The next read asks the vault again. */
  reload(): void;
}

/**
 * The token as the session layer sees it: one shared vault read, kept; a
 * written or cleared token counts at once, before the vault has answered.
 */
export function createTokenCache(vault: DesktopClient["vault"]): TokenCache {
  let kept: Promise<string | null> | undefined;
  return {
    drop() {
      kept = Promise.resolve(null);
    },
    reload() {
      kept = undefined;
    },
    get() {
      kept ??= vault.read().catch(() => null);
      return kept;
    },
    async set(token) {
      kept = Promise.resolve(token);
      await vault.write(token).catch(() => undefined);
    },
    async clear() {
      kept = Promise.resolve(null);
      await vault.clear().catch(() => undefined);
    },
  };
}

/** Opens an address outside the app: the system browser in the shell, a new tab elsewhere. */
export function openExternal(url: string): void {
  if (desktop) {
    void desktop.openExternal(url).catch(() => undefined);
    return;
  }
  const opened = window.open(url, "_blank", "noopener,noreferrer");
  if (opened) opened.opener = null;
}
