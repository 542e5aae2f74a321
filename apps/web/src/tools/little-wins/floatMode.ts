// The floating jar's two sizes, and which one the person chose last.
export const winsFloatModeKey = "qm.wins.float.mode";

export type WinsFloatMode = "compact" | "expanded";

export const winsFloatSizes: Readonly<Record<WinsFloatMode, { width: number; height: number }>> = {
  compact: { width: 230, height: 360 },
  expanded: { width: 380, height: 620 },
};

/** `expanded`, or anything else (nothing stored, storage refused) meaning compact. */
export function readWinsFloatMode(): WinsFloatMode {
  try {
    return localStorage.getItem(winsFloatModeKey) === "expanded" ? "expanded" : "compact";
  } catch {
    return "compact";
  }
}

export function storeWinsFloatMode(mode: WinsFloatMode): void {
  try {
    localStorage.setItem(winsFloatModeKey, mode);
  } catch {
    // The window keeps its size; the next one starts compact.
  }
}
