// The small floating windows: their kinds and sizes, and opening one. The
// shell only makes and styles the window; its page routes itself by the label.
import { standbyKey } from "./float/reveal";
import { desktop, type DesktopClient } from "./shell";

export type FloatKind = "timer" | "pomodoro" | "notes" | "todo" | "wins" | "capture";

type Look = "glass" | "transparent";

interface FloatGeometry {
  width: number;
  height: number;
  minWidth: number;
  minHeight: number;
  look: Look;
}

export const floatKinds: Readonly<Record<FloatKind, FloatGeometry>> = {
  timer: { width: 300, height: 420, minWidth: 240, minHeight: 320, look: "glass" },
  pomodoro: { width: 300, height: 420, minWidth: 240, minHeight: 320, look: "glass" },
  notes: { width: 400, height: 480, minWidth: 340, minHeight: 320, look: "glass" },
  todo: { width: 320, height: 440, minWidth: 260, minHeight: 260, look: "glass" },
  wins: { width: 230, height: 360, minWidth: 180, minHeight: 280, look: "transparent" },
  capture: { width: 520, height: 330, minWidth: 420, minHeight: 260, look: "glass" },
};

export const floatLabel = (kind: FloatKind) => `float-${kind}`;
export const floatTopicKey = (kind: string) => `qm.study.float.${kind}.topic`;

/** The options the window is made with; the page reveals it once drawn. */
export function floatWindowOptions(kind: FloatKind, title: string): Record<string, unknown> {
  const geometry = floatKinds[kind];
  return {
    title,
    width: geometry.width,
    height: geometry.height,
    minWidth: geometry.minWidth,
    minHeight: geometry.minHeight,
    decorations: false,
    alwaysOnTop: true,
    resizable: true,
    maximizable: false,
    transparent: true,
    shadow: geometry.look === "glass",
    focus: true,
    visible: false,
  };
}

function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error);
  } catch {
    return String(error);
  }
}

export function isFloatingSupported(client: DesktopClient | null = desktop): boolean {
  return client !== null;
}

export function readFloatingTopic(kind: string): string | null {
  try {
    return localStorage.getItem(floatTopicKey(kind));
  } catch {
    return null;
  }
}

// One opening per kind at a time: a second click while the first window is
// still being made waits for it and then only brings it forward.
const opening = new Map<string, Promise<void>>();
// Windows made hidden ahead of need that no open has shown yet.
const standingBy = new Set<string>();

export async function openFloatingWindow(
  kind: FloatKind,
  topic: string,
  title: string,
  onFailure?: (text: string) => void,
  client: DesktopClient | null = desktop,
): Promise<void> {
  if (!client) return;
  try {
    localStorage.setItem(floatTopicKey(kind), topic);
  } catch {
    // An open window then keeps its topic; a new one starts on its default.
  }
  const label = floatLabel(kind);
  const before = opening.get(label);
  if (before) {
    await before;
    if (standingBy.delete(label)) {
      clearStandby(label);
      await client.windows.show(label).catch(() => undefined);
    }
    await client.windows.focus(label).catch(() => undefined);
    return;
  }
  const run = (async () => {
    try {
      if (await client.windows.exists(label)) {
        // A window still waiting on standby is shown here, not by its page.
        standingBy.delete(label);
        clearStandby(label);
        await client.windows.show(label);
        await client.windows.focus(label);
        return;
      }
      await client.windows.create(label, floatWindowOptions(kind, title));
    } catch (error) {
      onFailure?.(errorText(error));
    }
  })();
  opening.set(label, run);
  try {
    await run;
  } finally {
    opening.delete(label);
  }
}

function clearStandby(label: string): void {
  try {
    localStorage.removeItem(standbyKey(label));
  } catch {
    // Without storage the page reveals itself as any other.
  }
}

/**
 * Makes a floating window hidden, ready for a later open to only show it.
 * Nothing happens when it exists already or another open is under way.
 */
export async function prepareFloatingWindow(
  kind: FloatKind,
  title: string,
  client: DesktopClient | null = desktop,
): Promise<void> {
  if (!client) return;
  const label = floatLabel(kind);
  if (opening.has(label)) return;
  const run = (async () => {
    try {
      if (await client.windows.exists(label)) return;
      localStorage.setItem(standbyKey(label), "1");
      standingBy.add(label);
      await client.windows.create(label, floatWindowOptions(kind, title));
    } catch {
      standingBy.delete(label);
      // The first open makes the window then, a little slower.
      clearStandby(label);
    }
  })();
  opening.set(label, run);
  try {
    await run;
  } finally {
    opening.delete(label);
  }
}
