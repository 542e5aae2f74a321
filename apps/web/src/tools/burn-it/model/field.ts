// The burn field: for every cell of the sheet, when the fire reaches it. The
// fire starts at the bottom-left corner and eats its way up and right along
// a ragged edge (value noise of three octaves).
export const fieldWidth = 260;
export const burnMs = 5600;
export const reducedBurnMs = 1800;
const frontStart = -0.06;
const frontEnd = 1.06;

export interface BurnField {
  width: number;
  height: number;
  values: Float32Array;
}

export function smoothstep(edge0: number, edge1: number, x: number): number {
  const t = Math.min(1, Math.max(0, (x - edge0) / (edge1 - edge0)));
  return t * t * (3 - 2 * t);
}

function valueNoise(cells: number, random: () => number) {
  const size = cells + 1;
  const grid = Float32Array.from({ length: size * size }, () => random());
  return (u: number, v: number) => {
    const x = u * cells;
    const y = v * cells;
    const x0 = Math.min(cells - 1, Math.floor(x));
    const y0 = Math.min(cells - 1, Math.floor(y));
    const sx = smoothstep(0, 1, x - x0);
    const sy = smoothstep(0, 1, y - y0);
    const at = (i: number, j: number) => grid[j * size + i] ?? 0;
    const top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
  };
}

const octaves = [
  [4, 0.5],
  [9, 0.3],
  [22, 0.2],
] as const;

export function burnField(
  sheetWidth: number,
  sheetHeight: number,
  random: () => number = Math.random,
): BurnField {
  const width = fieldWidth;
  const height = Math.max(24, Math.round((fieldWidth * sheetHeight) / Math.max(1, sheetWidth)));
  const noises = octaves.map(([cells, weight]) => [valueNoise(cells, random), weight] as const);
  const weights = octaves.reduce((sum, [, w]) => sum + w, 0);
  const values = new Float32Array(width * height);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const u = x / width;
      const v = y / height;
      const corner = Math.hypot(u, (height - y) / height) / Math.SQRT2;
      let noise = 0;
      for (const [n, weight] of noises) noise += n(u, v) * weight;
      values[y * width + x] = 0.58 * corner + 0.42 * (noise / weights);
    }
  }
  return { width, height, values };
}

/** Where the fire's front stands `elapsed` ms into the burning. */
export function front(elapsed: number): number {
  const t = Math.min(1, Math.max(0, elapsed / burnMs));
  return frontStart + (frontEnd - frontStart) * t;
}

export const frontPassed = (f: number): boolean => f >= frontEnd;

export interface CellLook {
  /** How much of the sheet is left in the cell, 0 to 1. */
  visible: number;
  scorch: number;
  char: number;
  glow: number;
}

export function cellLook(v: number, f: number): CellLook {
  return {
    visible: smoothstep(f, f + 0.03, v),
    scorch: 0.5 * (1 - smoothstep(f + 0.06, f + 0.3, v)),
    char: 1 - smoothstep(f + 0.02, f + 0.1, v),
    glow: Math.max(0, 1 - Math.abs(v - (f + 0.016)) / 0.014),
  };
}

/**
 * Writes the frame's sheet pixels (RGBA): the paper with its scorch, char and
 * glow layers; answers the cells glowing hot enough to feed particles.
 */
export function paintFrame(
  field: BurnField,
  f: number,
  paper: readonly [number, number, number],
  out: Uint8ClampedArray,
): number[] {
  const hot: number[] = [];
  const { values } = field;
  for (let i = 0; i < values.length; i += 1) {
    const look = cellLook(values[i] ?? 0, f);
    let r = paper[0];
    let g = paper[1];
    let b = paper[2];
    if (look.scorch > 0) {
      r += (120 - r) * look.scorch;
      g += (78 - g) * look.scorch;
      b += (40 - b) * look.scorch;
    }
    if (look.char > 0) {
      r += (26 - r) * look.char;
      g += (16 - g) * look.char;
      b += (12 - b) * look.char;
    }
    if (look.glow > 0) {
      r += (255 - r) * look.glow;
      g += (150 - g) * look.glow;
      b += (64 - b) * look.glow;
      if (look.glow > 0.85) hot.push(i);
    }
    const o = i * 4;
    out[o] = r;
    out[o + 1] = g;
    out[o + 2] = b;
    // The visibility masks the sheet and every layer on it: burnt cells vanish.
    out[o + 3] = look.visible * 255;
  }
  return hot;
}
