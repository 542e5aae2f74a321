// Type, shape, spacing, motion and layering.
export const fonts = {
  display: '"Cinzel Variable", Cinzel, "Cormorant Garamond", Georgia, serif',
  serif: 'ui-serif, Georgia, Cambria, "Times New Roman", Times, serif',
  sans: '"Geist Variable", Geist, system-ui, -apple-system, "Segoe UI", sans-serif',
} as const;

/** Radii in px. */
export const radii = {
  xs: 5,
  sm: 8,
  button: 8,
  md: 12,
  control: 8,
  card: 16,
  glass: 20,
  lg: 22,
  pill: 999,
} as const;

/** Spacing steps in px. */
export const spacing = { 1: 4, 2: 8, 3: 12, 4: 16, 6: 24, 8: 32 } as const;

/** Durations in ms. */
export const durations = {
  instant: 120,
  quick: 200,
  base: 350,
  world: 800,
  rise: 900,
  ambient: 1000,
  exit: 180,
  enter: 320,
  page: 460,
  counter: 900,
  drift: 40000,
  stagger: 90,
} as const;
export type DurationToken = keyof typeof durations;

export type CubicBezier = readonly [number, number, number, number];
export const easings = {
  standard: [0.25, 0.1, 0.25, 1],
  out: [0.2, 0.7, 0.2, 1],
  emphasized: [0.16, 1, 0.3, 1],
  exit: [0.4, 0, 1, 1],
  "in-out": [0.65, 0, 0.35, 1],
  pop: [0.22, 1, 0.36, 1],
} as const satisfies Record<string, CubicBezier>;
export type EasingToken = keyof typeof easings;

/** Breakpoints in px (min-width). */
export const breakpoints = { md: 768, lg: 1024, xl: 1280 } as const;

/** Stacking layers, bottom to top. */
export const layers = {
  ambient: 0,
  content: 1,
  header: 20,
  overlay: 40,
  dialog: 50,
  popover: 60,
  toast: 70,
} as const;

export function cubicBezierCss(curve: CubicBezier): string {
  return `cubic-bezier(${curve.join(", ")})`;
}
