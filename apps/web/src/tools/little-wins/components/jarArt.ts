// The jar's artwork, drawn from code: the colours of each world's jar and its
// stars, and the outlines of the three kinds of star in six drawings each.
// Star outlines live in a 100 × 100 box centred on (50, 50).
import type { World } from "@quillmoor/tokens";
import type { StarKind } from "../model/layout";

export interface JarLook {
  /** The glass: tint, edge and the light caught on it. */
  glass: string;
  edge: string;
  shine: string;
  /** The lid or stopper, and its shadowed side. */
  lid: string;
  lidShade: string;
  /** A ribbon, twine or sprig tied round the neck. */
  tie: string;
  /** The light that breathes at the mouth. */
  glow: string;
  /** Three tones per star: body, lit side, outline. */
  stars: readonly (readonly [string, string, string])[];
  petal: string;
}

export const jarLooks: Readonly<Record<World, JarLook>> = {
  mauve: {
    glass: "#c8a8b5",
    edge: "#ead8df",
    shine: "#fff6fa",
    lid: "#8b6475",
    lidShade: "#6f4d5d",
    tie: "#d99fb4",
    glow: "#f3c7d6",
    stars: [
      ["#f4c9d8", "#fff0f5", "#b9839a"],
      ["#f0d79d", "#fff6dc", "#b99450"],
      ["#d8c2f0", "#f6eeff", "#9a80b8"],
    ],
    petal: "#ead8df",
  },
  forest: {
    glass: "#a9bcaf",
    edge: "#d9e2dc",
    shine: "#f4fbf6",
    lid: "#9b7a55",
    lidShade: "#7a5e40",
    tie: "#7f9686",
    glow: "#d6ecc8",
    stars: [
      ["#cfe6b8", "#f3fbe9", "#7f9a6b"],
      ["#f0e3a2", "#fffbe0", "#a99a50"],
      ["#b8dcd2", "#eefaf6", "#6b9a8c"],
    ],
    petal: "#cfe0c4",
  },
  amber: {
    glass: "#deb66f",
    edge: "#f0d79d",
    shine: "#fff7e2",
    lid: "#c99449",
    lidShade: "#8f5f24",
    tie: "#b98a55",
    glow: "#ffd892",
    stars: [
      ["#ffd27a", "#fff1c9", "#b07a2a"],
      ["#f6b48a", "#ffe6d4", "#b0704a"],
      ["#fff0b8", "#fffbe9", "#c4a050"],
    ],
    petal: "#f0c98a",
  },
  pearl: {
    glass: "#e2dfe0",
    edge: "#f4f2f3",
    shine: "#ffffff",
    lid: "#cecbcc",
    lidShade: "#9f9b9d",
    tie: "#e7e3e4",
    glow: "#f6f2f4",
    stars: [
      ["#f2eef0", "#ffffff", "#a9a4a7"],
      ["#e8dfd0", "#fffaf0", "#a8987c"],
      ["#dfe4ee", "#f8faff", "#98a0b0"],
    ],
    petal: "#f2eef0",
  },
  quill: {
    glass: "#c6bfc3",
    edge: "#efe7dc",
    shine: "#fffaf2",
    lid: "#4a4347",
    lidShade: "#2e292c",
    tie: "#b08a5a",
    glow: "#ffd9a0",
    stars: [
      ["#f3d9a8", "#fff4dc", "#a88350"],
      ["#efe7dc", "#ffffff", "#9a9197"],
      ["#e8b98a", "#fde6cc", "#a0704a"],
    ],
    petal: "#efe7dc",
  },
};

const round = (value: number) => Math.round(value * 10) / 10;

function polar(radius: number, turn: number): [number, number] {
  const angle = turn * Math.PI * 2 - Math.PI / 2;
  return [round(50 + radius * Math.cos(angle)), round(50 + radius * Math.sin(angle))];
}

/** A star of `points` tips; inner corners pulled in to `inner` of the outer radius. */
function pointedStar(points: number, outer: number, inner: number, twist = 0): string {
  const corners: string[] = [];
  for (let i = 0; i < points * 2; i += 1) {
    const [x, y] = polar(i % 2 === 0 ? outer : outer * inner, i / (points * 2) + twist);
    corners.push(`${i === 0 ? "M" : "L"}${x} ${y}`);
  }
  return `${corners.join(" ")} Z`;
}

/** A four-point sparkle whose sides curve in; `waist` is how far the curves stay from the centre. */
function sparkle(outer: number, waist: number, tilt = 0): string {
  const parts: string[] = [];
  for (let i = 0; i < 4; i += 1) {
    const [x, y] = polar(outer, i / 4 + tilt);
    const [cx, cy] = polar(waist, i / 4 + 1 / 8 + tilt);
    const [nx, ny] = polar(outer, (i + 1) / 4 + tilt);
    if (i === 0) parts.push(`M${x} ${y}`);
    parts.push(`Q${cx} ${cy} ${nx} ${ny}`);
  }
  return `${parts.join(" ")} Z`;
}

// Six drawings of each kind: plump and slender, straight and a little turned.
const fivePointed = [0.5, 0.44, 0.56, 0.47, 0.53, 0.41].map((inner, column) =>
  pointedStar(5, 44, inner, column % 2 === 0 ? 0 : 0.012),
);
const sparkles = [9, 6, 12, 8, 11, 7].map((waist, column) =>
  sparkle(46, waist, column === 4 ? 0.02 : 0),
);
const littleOnes = [
  pointedStar(5, 38, 0.64),
  pointedStar(6, 38, 0.66),
  pointedStar(5, 36, 0.7, 0.05),
  pointedStar(7, 38, 0.72),
  pointedStar(6, 36, 0.62, 0.04),
  pointedStar(8, 38, 0.76),
];

const outlines: Readonly<Record<StarKind, readonly string[]>> = {
  0: fivePointed,
  1: sparkles,
  2: littleOnes,
};

/** The outline of a star of the given kind and column (0 to 5). */
export function starOutline(kind: StarKind, column: number): string {
  const drawings = outlines[kind];
  return drawings[((column % 6) + 6) % 6] ?? drawings[0] ?? "";
}

/** How thick a drawing's outline is drawn: the rounder columns get a softer, fuller edge. */
export const starEdge = (column: number): number => [7, 5, 8, 6, 7, 5][column % 6] ?? 6;

/** The jar's glass in picture space: its body and the rounded rectangle the stars stay in. */
export const glassBody =
  "M318 372 Q300 372 300 400 L300 1212 Q300 1298 392 1298 L768 1298 Q860 1298 860 1212 L860 400 Q860 372 842 372 Z";
export const starClip = { x: 330, y: 360, width: 500, height: 890, radius: 60 } as const;

/** Where the quiet twinkles of the page's jar sit, and how big each is. */
export const twinkles: readonly { x: number; y: number; size: number }[] = [
  { x: 548, y: 118, size: 26 },
  { x: 664, y: 338, size: 18 },
  { x: 742, y: 612, size: 24 },
  { x: 392, y: 806, size: 20 },
  { x: 788, y: 1010, size: 22 },
  { x: 470, y: 1130, size: 18 },
];
export const twinkleDelaySeconds = 2.5;
