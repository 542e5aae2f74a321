// Smooth, repeatable randomness for the candle flicker: the same seed gives
// the same flicker on every page and every run.

/** 32-bit mixing generator that adds 1831565813 per step; values in [0, 1). */
export function mixingGenerator(seed: number): () => number {
  let state = seed | 0;
  return () => {
    state = (state + 1831565813) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const size = 512;

export function valueNoise(seed: number): (x: number) => number {
  const next = mixingGenerator(seed);
  const values = Float64Array.from({ length: size }, () => next());
  return (x: number) => {
    const floor = Math.floor(x);
    const f = x - floor;
    const i = ((floor % size) + size) % size;
    const a = values[i] ?? 0;
    const b = values[(i + 1) % size] ?? 0;
    const u = f * f * (3 - 2 * f);
    return a + (b - a) * u;
  };
}

export const flickerSeed = 24301;
const noise = valueNoise(flickerSeed);

function clamp01(value: number): number {
  return Math.min(1, Math.max(0, value));
}

/** Brightness 0-1 of a candle at t seconds; now and then it dips as a draught passes. */
export function flicker(t: number, seed: number): number {
  return clamp01(
    0.55 * noise(0.9 * t + 10 * seed) +
      0.35 * noise(7 * t + 31 * seed) +
      0.1 -
      0.45 * noise(0.35 * t + 57 * seed) ** 6,
  );
}

/** Sideways lean of a flame, −0.5 … 0.5. */
export function sway(t: number, seed: number): number {
  return noise(2.3 * t + 17 * seed) - 0.5;
}

export function candleSeed(index: number): number {
  return 1.7 + 3.6 * index;
}
