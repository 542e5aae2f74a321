// The windows and tabs of the app share one origin: one session cookie, one
// local database, one local storage. A window that signs in or out tells the
// others through a local-storage key (each other window gets a storage event),
// and keeps a mark of whose session the origin holds, which every window reads
// before it sends queued changes.
import { pingValue } from "../../desktop/signals";

export const sessionSignalKey = "qm.session.signal";
export const sessionAccountKey = "qm.session.account";

export type SessionSignal =
  { kind: "signed-out" } | { kind: "signed-in"; account: string } | { kind: "unauthenticated" };

export interface SignalStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

function defaultStorage(): SignalStorage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** Tells every other window of the origin; the sending window acts for itself. */
export function sendSessionSignal(
  signal: SessionSignal,
  storage: SignalStorage | undefined = defaultStorage(),
): void {
  try {
    // The ping makes every write a change, so a repeated signal still arrives.
    storage?.setItem(sessionSignalKey, JSON.stringify({ ...signal, ping: pingValue() }));
  } catch {
    // Full or disabled storage: the other windows learn at their next call.
  }
}

export function parseSessionSignal(value: string | null): SessionSignal | null {
  if (value === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return null;
  }
  if (parsed === null || typeof parsed !== "object") return null;
  const record = parsed as { kind?: unknown; account?: unknown };
  switch (record.kind) {
    case "signed-out":
    case "unauthenticated":
      return { kind: record.kind };
    case "signed-in":
      return typeof record.account === "string" && record.account !== ""
        ? { kind: "signed-in", account: record.account }
        : null;
    default:
      return null;
  }
}

export function onSessionSignal(
  handler: (signal: SessionSignal) => void,
  target: Pick<Window, "addEventListener" | "removeEventListener"> = window,
): () => void {
  const listener = (event: StorageEvent) => {
    if (event.key !== sessionSignalKey) return;
    const signal = parseSessionSignal(event.newValue);
    if (signal) handler(signal);
  };
  target.addEventListener("storage", listener);
  return () => target.removeEventListener("storage", listener);
}

/**
 * Whose session the origin holds: an account id; null while a sign-in is
 * under way or after a sign-out; undefined when no window has said (then
 * nothing is held back on its account).
 */
export function readSessionAccount(
  storage: SignalStorage | undefined = defaultStorage(),
): string | null | undefined {
  let value: string | null;
  try {
    value = storage?.getItem(sessionAccountKey) ?? null;
  } catch {
    return undefined;
  }
  if (value === null) return undefined;
  return value === "" ? null : value;
}

export function writeSessionAccount(
  account: string | null,
  storage: SignalStorage | undefined = defaultStorage(),
): void {
  try {
    storage?.setItem(sessionAccountKey, account ?? "");
  } catch {
    // Without storage each window only has its own account to go by.
  }
}

export function forgetSessionAccount(storage: SignalStorage | undefined = defaultStorage()): void {
  try {
    storage?.removeItem(sessionAccountKey);
  } catch {
    // Nothing to forget when storage is gone.
  }
}
