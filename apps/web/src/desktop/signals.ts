// Windows of the program share one origin and so one local storage. A window
// writes a key; every other window gets a storage event for it. The writing
// window gets none, so it updates its own state directly before signalling.

import type { ToolPingKey } from "../tools";

export type PingKey = "qm.outbox.ping" | ToolPingKey;

export const appendPingKey = "qm.study.ping.append";

/** Milliseconds since the epoch, a colon and a random base-36 text: every write is a change. */
export function pingValue(now = Date.now(), random = Math.random()): string {
  return `${now}:${random.toString(36).slice(2)}`;
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Full or disabled storage: the others catch up at their next refetch.
  }
}

export function sendPing(key: PingKey): void {
  write(key, pingValue());
}

export function onPing(key: PingKey, handler: () => void): () => void {
  const listener = (event: StorageEvent) => {
    if (event.key === key) handler();
  };
  window.addEventListener("storage", listener);
  return () => window.removeEventListener("storage", listener);
}

export interface AppendPing {
  topicId: string;
  /** The notes revision after the append. */
  revision: number;
  /** The appended rich-text nodes. */
  appended: unknown[];
  /** Milliseconds since the epoch. */
  at: number;
}

export function sendAppendPing(payload: Omit<AppendPing, "at">): void {
  write(appendPingKey, JSON.stringify({ ...payload, at: Date.now() }));
}

export function parseAppendPing(value: string | null): AppendPing | null {
  if (value === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return null;
  }
  if (typeof parsed !== "object" || parsed === null) return null;
  const record = parsed as Record<string, unknown>;
  if (
    typeof record.topicId !== "string" ||
    typeof record.revision !== "number" ||
    !Array.isArray(record.appended) ||
    typeof record.at !== "number"
  ) {
    return null;
  }
  return {
    topicId: record.topicId,
    revision: record.revision,
    appended: record.appended,
    at: record.at,
  };
}

export function onAppendPing(handler: (ping: AppendPing) => void): () => void {
  const listener = (event: StorageEvent) => {
    if (event.key !== appendPingKey) return;
    const ping = parseAppendPing(event.newValue);
    if (ping) handler(ping);
  };
  window.addEventListener("storage", listener);
  return () => window.removeEventListener("storage", listener);
}

export type FloatKind = "timer" | "pomodoro";

/** A floating window counts as alive this long after its last heartbeat. */
export const aliveForMs = 5000;

function aliveKey(kind: FloatKind): string {
  return `qm.study.float.${kind}.alive`;
}

export function markAlive(kind: FloatKind = "timer", now = Date.now()): void {
  write(aliveKey(kind), String(now));
}

export function markGone(kind: FloatKind = "timer"): void {
  try {
    localStorage.removeItem(aliveKey(kind));
  } catch {
    // Nothing to do: a stale heartbeat expires on its own.
  }
}

export function isAlive(kind: FloatKind = "timer", now = Date.now()): boolean {
  let value: string | null;
  try {
    value = localStorage.getItem(aliveKey(kind));
  } catch {
    return false;
  }
  if (value === null || value.trim() === "") return false;
  const at = Number(value);
  if (!Number.isFinite(at)) return false;
  const age = now - at;
  return age >= 0 && age < aliveForMs;
}
