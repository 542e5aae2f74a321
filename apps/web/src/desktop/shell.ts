// The web side's one door to the desktop shell. The shell injects a frozen
// object and a flag into every page before the page's own scripts run; outside
// the shell both are absent and every desktop feature is skipped.
import type { TokenStore } from "../core/api/client";

interface ShellEvent {
  event: string;
  payload: unknown;
  source: string;
}

interface ShellWindowApi {
  current(): string;
  create(label: string, options: Record<string, unknown>): Promise<unknown>;
  exists(label: string): Promise<unknown>;
  show(label?: string): Promise<unknown>;
  hide(label?: string): Promise<unknown>;
  focus(label?: string): Promise<unknown>;
  close(label?: string): Promise<unknown>;
  minimize(label?: string): Promise<unknown>;
  unmaximize(label?: string): Promise<unknown>;
  startDragging(label?: string): Promise<unknown>;
  startResizeDragging(direction: string, label?: string): Promise<unknown>;
  setAlwaysOnTop(on: boolean, label?: string): Promise<unknown>;
  setSize(width: number, height: number, label?: string): Promise<unknown>;
}

interface ShellPageApi {
  label: string;
  /** "software" where the shell draws its pages without a graphics card. */
  drawing?: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (message: ShellEvent) => void): Promise<() => void>;
  window: ShellWindowApi;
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

/** Whether the shell draws this page without a graphics card, every frame on the processor. */
export const drawsInSoftware: boolean = shellApi?.drawing === "software";

/** Window calls: a label names another window, none means this one. */
export interface DesktopWindows {
  exists(label: string): Promise<boolean>;
  create(label: string, options: Record<string, unknown>): Promise<void>;
  show(label?: string): Promise<void>;
  hide(label?: string): Promise<void>;
  focus(label?: string): Promise<void>;
  close(label?: string): Promise<void>;
  minimize(label?: string): Promise<void>;
  unmaximize(label?: string): Promise<void>;
  startDragging(label?: string): Promise<void>;
  startResizeDragging(direction: string, label?: string): Promise<void>;
  setAlwaysOnTop(on: boolean, label?: string): Promise<void>;
  setSize(width: number, height: number, label?: string): Promise<void>;
}

export interface DesktopClient {
  label(): string;
  windows: DesktopWindows;
  /** Resolves with the function that ends the subscription. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  /** Ends the program at once, whatever the close choice says. */
  quit(): Promise<void>;
  /** Whether the desktop shows tray icons; without, "keep running" only minimises. */
  trayAvailable(): Promise<boolean>;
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

// Set when the shell could keep the sign-in only in memory: the computer
// offers no credential store (a session without a session bus, for example).
let memoryOnly = false;
const memoryOnlyListeners = new Set<() => void>();

/** Whether this run's sign-in lives only in memory; listeners hear of it when it happens. */
export const signInMemory = {
  get: () => memoryOnly,
  subscribe(listener: () => void): () => void {
    memoryOnlyListeners.add(listener);
    return () => memoryOnlyListeners.delete(listener);
  },
};

function noteMemoryOnly(): void {
  if (memoryOnly) return;
  memoryOnly = true;
  for (const listener of memoryOnlyListeners) listener();
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** Wraps the page object; every call's failure is left to its caller's default. */
export function createDesktopClient(page: ShellPageApi): DesktopClient {
  const invoke = (command: string, args?: Record<string, unknown>) => page.invoke(command, args);
  const win = page.window;
  return {
    label: () => page.label,
    windows: {
      exists: async (label) => (await win.exists(label)) === true,
      create: async (label, options) => void (await win.create(label, options)),
      show: async (label) => void (await win.show(label)),
      hide: async (label) => void (await win.hide(label)),
      focus: async (label) => void (await win.focus(label)),
      close: async (label) => void (await win.close(label)),
      minimize: async (label) => void (await win.minimize(label)),
      unmaximize: async (label) => void (await win.unmaximize(label)),
      startDragging: async (label) => void (await win.startDragging(label)),
      startResizeDragging: async (direction, label) =>
        void (await win.startResizeDragging(direction, label)),
      setAlwaysOnTop: async (on, label) => void (await win.setAlwaysOnTop(on, label)),
      setSize: async (width, height, label) => void (await win.setSize(width, height, label)),
    },
    listen: (event, handler) => page.listen(event, (message) => handler(message.payload)),
    quit: async () => void (await invoke("app_quit")),
    trayAvailable: async () => {
      const state = await invoke("tray_state");
      return (
        !(typeof state === "object" && state !== null && "available" in state) ||
        state.available !== false
      );
    },
    vault: {
      read: async () => textOrNull(await invoke("auth_token_read")),
      write: async (token) => {
        if ((await invoke("auth_token_write", { token })) === "memory") noteMemoryOnly();
      },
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
