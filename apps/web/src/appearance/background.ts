import { useSyncExternalStore } from "react";
import { defaultBackground, isBackground, type Background } from "@quillmoor/tokens";
import { readKey, writeKey } from "./storage";

export const backgroundKey = "qm.background";

let current: Background | null = null;
const listeners = new Set<() => void>();

export function readBackground(): Background {
  if (current === null) {
    const stored = readKey(backgroundKey);
    current = isBackground(stored) ? stored : defaultBackground;
  }
  return current;
}

/** Keeps the choice in memory, stores it on this device and tells every reader at once. */
export function setBackground(background: Background): void {
  current = background;
  writeKey(backgroundKey, background);
  for (const listener of listeners) listener();
}

export function subscribeBackground(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useBackground(): Background {
  return useSyncExternalStore(subscribeBackground, readBackground, readBackground);
}

export function applyBackground(element: HTMLElement, background: Background): void {
  element.dataset.background = background;
}

/** Forgets the in-memory value so the next read goes back to storage (tests, account switches). */
export function resetBackgroundCache(): void {
  current = null;
}
