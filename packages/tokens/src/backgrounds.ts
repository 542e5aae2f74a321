// Page atmospheres chosen apart from the world, on this device only.
export const backgrounds = ["charcoal", "mauve", "forest", "amber", "pearl", "quill"] as const;
export type Background = (typeof backgrounds)[number];
export const defaultBackground: Background = "charcoal";

export function isBackground(value: unknown): value is Background {
  return typeof value === "string" && (backgrounds as readonly string[]).includes(value);
}

/** Start, middle and end of the page-ground gradient. */
export type GradientStops = readonly [string, string, string];

export const backgroundStops: Readonly<Record<Background, GradientStops>> = {
  charcoal: ["#171617", "#1a191a", "#1e1c1e"],
  mauve: ["#4e3f46", "#3a2e33", "#40383c"],
  forest: ["#3c443f", "#2d322f", "#373938"],
  amber: ["#574329", "#3b2d1d", "#41382d"],
  pearl: ["#4f4d4e", "#393839", "#383738"],
  quill: ["#2b2227", "#312a26", "#312b29"],
};

/** Charcoal sinks deeper inside the quill world. */
export const quillCharcoalStops: GradientStops = ["#0d0c0d", "#0f0e0f", "#121112"];
