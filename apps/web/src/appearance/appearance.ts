import { defaultWorld, isWorld, type World } from "@quillmoor/tokens";
import { readKey, writeKey } from "./storage";

export const worldKey = "qm.world";
export const fontScaleKey = "qm.fontScale";
export const blurKey = "qm.blur";

export const fontScales = [90, 100, 110, 125] as const;
export type FontScale = (typeof fontScales)[number];
export type Blur = "on" | "off";

export interface Appearance {
  world: World;
  fontScale: FontScale;
  blur: Blur;
}

export function toFontScale(value: unknown): FontScale {
  const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return (fontScales as readonly unknown[]).includes(number) ? (number as FontScale) : 100;
}

export function toWorld(value: unknown): World {
  return isWorld(value) ? value : defaultWorld;
}

export function toBlur(value: unknown, prefersReducedTransparency: boolean): Blur {
  if (value === "on" || value === "off") return value;
  return prefersReducedTransparency ? "off" : "on";
}

export function systemPrefersReducedTransparency(): boolean {
  try {
    return globalThis.matchMedia?.("(prefers-reduced-transparency: reduce)").matches ?? false;
  } catch {
    return false;
  }
}

export function readStoredAppearance(
  prefersReducedTransparency = systemPrefersReducedTransparency(),
): Appearance {
  return {
    world: toWorld(readKey(worldKey)),
    fontScale: toFontScale(readKey(fontScaleKey)),
    blur: toBlur(readKey(blurKey), prefersReducedTransparency),
  };
}

export function applyAppearance(root: HTMLElement, appearance: Appearance): void {
  root.dataset.theme = appearance.world;
  root.dataset.blur = appearance.blur;
  root.style.setProperty("--qm-font-scale", String(appearance.fontScale / 100));
}

export function storeAppearance(appearance: Appearance): void {
  writeKey(worldKey, appearance.world);
  writeKey(fontScaleKey, String(appearance.fontScale));
  writeKey(blurKey, appearance.blur);
}
