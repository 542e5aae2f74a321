// The unsaved-change markers of the study desk's fields: each field marks
// itself while it holds text the service has not stored, and the frame asks
// before the page is left while any mark is set.
import { useEffect, useSyncExternalStore } from "react";

const marks = new Set<string>();
const listeners = new Set<() => void>();
let version = 0;

function changed() {
  version += 1;
  for (const listener of listeners) listener();
}

export function setUnsaved(mark: string, unsaved: boolean) {
  if (unsaved === marks.has(mark)) return;
  if (unsaved) marks.add(mark);
  else marks.delete(mark);
  changed();
}

export const hasUnsaved = () => marks.size > 0;

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useUnsavedCount(): number {
  useSyncExternalStore(subscribe, () => version);
  return marks.size;
}

/** Asks the browser to confirm leaving the page while any mark is set. */
export function useLeaveGuard() {
  useEffect(() => {
    const onLeave = (event: BeforeUnloadEvent) => {
      if (!hasUnsaved()) return;
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", onLeave);
    return () => window.removeEventListener("beforeunload", onLeave);
  }, []);
}
