// Whether the backdrop moves: drifting light, swaying blobs, falling petals,
// the hero's slow zoom, flickering candles and the seedling's sway. Where the
// desktop program draws without a graphics card every moving layer is kept
// as a picture of its own and redrawn on the processor, so there the
// backdrop holds still unless the person turns its motion on. The pictures
// stay the same either way; the system's reduced-motion setting always wins.
import { useReducedMotion } from "@quillmoor/ui";
import { useSyncExternalStore } from "react";
import { readKey, writeKey } from "../appearance/storage";
import { drawsInSoftware } from "../desktop/shell";

export const atmosphereMotionKey = "qm.desktop.atmosphereMotion";

/** "1" moves, "0" holds still; anything else follows how the pictures are drawn. */
export function parseAtmosphereMotion(value: string | null, softwareDrawing: boolean): boolean {
  if (value === "1") return true;
  if (value === "0") return false;
  return !softwareDrawing;
}

const listeners = new Set<() => void>();

export function atmosphereMoves(): boolean {
  return parseAtmosphereMotion(readKey(atmosphereMotionKey), drawsInSoftware);
}

export function storeAtmosphereMotion(on: boolean): void {
  writeKey(atmosphereMotionKey, on ? "1" : "0");
  for (const listener of listeners) listener();
}

function subscribe(onChange: () => void): () => void {
  // Another window of the program changing the choice is heard too.
  const onStorage = (event: StorageEvent) => {
    if (event.key === atmosphereMotionKey || event.key === null) onChange();
  };
  listeners.add(onChange);
  window.addEventListener("storage", onStorage);
  return () => {
    listeners.delete(onChange);
    window.removeEventListener("storage", onStorage);
  };
}

/** The person's choice (or this machine's default), without the system's setting. */
export function useAtmosphereMotion(): boolean {
  return useSyncExternalStore(subscribe, atmosphereMoves, () => true);
}

/** True when the backdrop holds still: reduced motion, or motion turned off here. */
export function useStillAtmosphere(): boolean {
  const reduced = useReducedMotion();
  const moves = useAtmosphereMotion();
  return reduced || !moves;
}
