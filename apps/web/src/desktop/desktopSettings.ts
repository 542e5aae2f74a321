// This device's desktop settings, kept in local storage.
import { todoOpenedKey } from "../app/dataOrigin";
import type { TodoView } from "../tools/todo/model/types";

export const closeToTrayKey = "qm.desktop.closeToTray";
export const todoAtStartKey = "qm.desktop.todoAtStart";

const startViews: readonly string[] = ["today", "tomorrow", "upcoming", "all"];

function read(storage: () => Storage, key: string): string | null {
  try {
    return storage().getItem(key);
  } catch {
    return null;
  }
}

function write(storage: () => Storage, key: string, value: string): boolean {
  try {
    storage().setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

const local = () => window.localStorage;
const session = () => window.sessionStorage;

/** true: keep running in the tray; false: quit; null: not decided yet. */
export function parseCloseChoice(value: string | null): boolean | null {
  if (value === "1") return true;
  if (value === "0") return false;
  return null;
}

export const readCloseChoice = () => parseCloseChoice(read(local, closeToTrayKey));
export const storeCloseChoice = (tray: boolean) => write(local, closeToTrayKey, tray ? "1" : "0");

/** The view the to-do window opens on at start, or null when it does not open; "1" was `today`. */
export function parseTodoAtStart(value: string | null): TodoView | null {
  if (value === "1") return "today";
  return value !== null && startViews.includes(value) ? (value as TodoView) : null;
}

export const readTodoAtStart = () => parseTodoAtStart(read(local, todoAtStartKey));
export const storeTodoAtStart = (view: TodoView | null) =>
  write(local, todoAtStartKey, view ?? "0");

/**
 * Claims this run's automatic to-do window: true once per main page, false
 * when it was claimed already or session storage cannot say.
 */
export function claimTodoAtStart(): boolean {
  if (read(session, todoOpenedKey) !== null) return false;
  return write(session, todoOpenedKey, "1");
}

/** An address inside the app (path, query, fragment), or null for anything that could leave it. */
export function inAppPath(value: unknown): string | null {
  if (typeof value !== "string" || value.length === 0 || value.length > 2048) return null;
  if (!value.startsWith("/") || value.startsWith("//")) return null;
  for (let i = 0; i < value.length; i += 1) {
    const code = value.charCodeAt(i);
    if (code <= 31 || code === 127 || code === 92) return null;
  }
  const base = "https://app.quillmoor.invalid";
  try {
    const url = new URL(value, base);
    if (url.origin !== base) return null;
    return `${url.pathname}${url.search}${url.hash}`;
  } catch {
    return null;
  }
}
