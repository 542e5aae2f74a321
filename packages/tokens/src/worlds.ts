// The five colour worlds. Everything that tints the interface is keyed by these ids.
export const worlds = ["mauve", "forest", "amber", "pearl", "quill"] as const;
export type World = (typeof worlds)[number];
export const defaultWorld: World = "mauve";

export function isWorld(value: unknown): value is World {
  return typeof value === "string" && (worlds as readonly string[]).includes(value);
}

export type WorldColorToken =
  | "text-secondary"
  | "text-muted"
  | "accent-deep"
  | "accent-dark"
  | "accent-mid"
  | "accent-light"
  | "accent-bright"
  | "journey-label"
  | "border-theme"
  | "border-theme-subtle"
  | "border-button"
  | "focus-ring"
  | "check-ink";

export const worldColors: Readonly<Record<World, Readonly<Record<WorldColorToken, string>>>> = {
  mauve: {
    "text-secondary": "#cec2c7",
    "text-muted": "#a88392",
    "accent-deep": "#6f4d5d",
    "accent-dark": "#8b6475",
    "accent-mid": "#a88392",
    "accent-light": "#c8a8b5",
    "accent-bright": "#ead8df",
    "journey-label": "#f2dfe6",
    "border-theme": "#8b6475",
    "border-theme-subtle": "#8b647547",
    "border-button": "#c8a8b56b",
    "focus-ring": "#c8a8b5",
    "check-ink": "#fff4f8",
  },
  forest: {
    "text-secondary": "#c7c6c5",
    "text-muted": "#7f9686",
    "accent-deep": "#46584d",
    "accent-dark": "#5f7467",
    "accent-mid": "#7f9686",
    "accent-light": "#a9bcaf",
    "accent-bright": "#d9e2dc",
    "journey-label": "#e5efe8",
    "border-theme": "#5f7467",
    "border-theme-subtle": "#5f746747",
    "border-button": "#a9bcaf6b",
    "focus-ring": "#a9bcaf",
    "check-ink": "#fff4f8",
  },
  amber: {
    "text-secondary": "#d1c2a9",
    "text-muted": "#c99449",
    "accent-deep": "#8f5f24",
    "accent-dark": "#ad7734",
    "accent-mid": "#c99449",
    "accent-light": "#deb66f",
    "accent-bright": "#f0d79d",
    "journey-label": "#e8c98e",
    "border-theme": "#ad7734",
    "border-theme-subtle": "#ad773447",
    "border-button": "#deb66f6b",
    "focus-ring": "#deb66f",
    "check-ink": "#fff4f8",
  },
  pearl: {
    "text-secondary": "#d2cdcf",
    "text-muted": "#a9a5a7",
    "accent-deep": "#9f9b9d",
    "accent-dark": "#b7b3b5",
    "accent-mid": "#cecbcc",
    "accent-light": "#e2dfe0",
    "accent-bright": "#e7e3e4",
    "journey-label": "#e8e5e6",
    "border-theme": "#b7b3b5",
    "border-theme-subtle": "#b7b3b547",
    "border-button": "#e2dfe06b",
    "focus-ring": "#e2dfe0",
    "check-ink": "#2a2729",
  },
  quill: {
    "text-secondary": "#d2cbcf",
    "text-muted": "#9a9197",
    "accent-deep": "#4a4347",
    "accent-dark": "#6b6368",
    "accent-mid": "#9a9197",
    "accent-light": "#c6bfc3",
    "accent-bright": "#efe7dc",
    "journey-label": "#e9e0d4",
    "border-theme": "#6b6368",
    "border-theme-subtle": "#6b636847",
    "border-button": "#c6bfc36b",
    "focus-ring": "#c6bfc3",
    "check-ink": "#fff4f8",
  },
};

/** A world's swatch in pickers: its dark, light and bright accents. */
export function worldSwatch(world: World): readonly [string, string, string] {
  const colors = worldColors[world];
  return [colors["accent-dark"], colors["accent-light"], colors["accent-bright"]];
}

/** Strength of tinted glows; the pale pearl world would glare at full strength. */
export const worldTint: Readonly<Record<World, number>> = {
  mauve: 1,
  forest: 1,
  amber: 1,
  pearl: 0.48,
  quill: 1,
};
