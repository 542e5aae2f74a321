import type { World } from "./worlds";

// Colours that stay the same in every world.
export const sharedColors = {
  "surface-abyss": "#0f0e0f",
  "surface-page": "#171617",
  "surface-darkest": "#1a191a",
  "surface-dark": "#1e1c1e",
  "surface-base": "#232123",
  "surface-mid": "#292629",
  "surface-soft": "#302c2f",
  "surface-lifted": "#373236",
  "glass-top": "rgba(40, 36, 40, 0.78)",
  "glass-bottom": "rgba(26, 24, 26, 0.82)",
  "glass-solid-top": "rgba(40, 36, 40, 0.97)",
  "glass-solid-bottom": "rgba(26, 24, 26, 0.98)",
  scrim: "rgba(8, 7, 8, 0.66)",
  "text-primary": "#ebe4e0",
  "text-disabled": "#8a8387",
  "border-neutral": "rgba(255, 255, 255, 0.08)",
  "button-ground": "rgba(23, 22, 23, 0.46)",
  "brand-ink": "#e4dbd8",
  "brand-ornament": "#92717a",
  "brand-tagline": "#a88f96",
  "prestige-gold-highlight": "#eeeae1",
  "prestige-gold": "#d2cdc1",
  "prestige-gold-deep": "#a9a398",
  "status-positive": "#a8cba6",
  "status-attention": "#e8c27a",
  "status-over": "#f0b48a",
  "status-danger": "#eba596",
  "status-danger-ground": "rgba(235, 165, 150, 0.12)",
  candle: "rgba(255, 196, 120, 0.42)",
} as const;
export type SharedColorToken = keyof typeof sharedColors;

// The quill world draws its page ground and glass a step darker than the others.
export const worldSurfaceOverrides: Readonly<
  Partial<Record<World, Partial<Record<SharedColorToken, string>>>>
> = {
  quill: {
    "surface-page": "#0f0e0f",
    "glass-top": "rgba(30, 27, 30, 0.8)",
    "glass-bottom": "rgba(16, 15, 16, 0.86)",
    "glass-solid-top": "rgba(30, 27, 30, 0.97)",
    "glass-solid-bottom": "rgba(16, 15, 16, 0.98)",
  },
};

/** Pure black and the warm white of candle cores, for shadows, veils and light. */
export const shadowRgb = "0, 0, 0";
export const warmWhiteRgb = "255, 246, 232";

/** "#rrggbb" or "#rrggbbaa" → "r, g, b", for rgba() with a token colour. */
export function hexToRgb(hex: string): string | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})(?:[0-9a-f]{2})?$/i.exec(hex);
  if (!match) return null;
  return match
    .slice(1, 4)
    .map((part) => parseInt(part, 16))
    .join(", ");
}
