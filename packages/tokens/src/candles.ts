import type { World } from "./worlds";

// Candle scenes lay flickering light over the hero pictures, in picture pixels.
export interface Candle {
  x: number;
  y: number;
  /** Diameter of the light pool. */
  pool: number;
  /** Diameter of the bright core. */
  core: number;
  flame?: { width: number; height: number };
  /** 0-1 */
  power: number;
}

export interface CandleScene {
  width: number;
  height: number;
  /** Red, green, blue of the light. */
  light: readonly [number, number, number];
  candles: readonly Candle[];
}

export const candlePresets = {
  large: { pool: 330, core: 30, flame: { width: 6, height: 14 }, power: 1 },
  medium: { pool: 250, core: 26, flame: { width: 6, height: 13 }, power: 0.9 },
  small: { pool: 120, core: 16, power: 0.55 },
} as const satisfies Record<string, Omit<Candle, "x" | "y">>;

function at(preset: keyof typeof candlePresets, x: number, y: number): Candle {
  return { ...candlePresets[preset], x, y };
}

function plain(x: number, y: number, pool: number, core: number, power: number): Candle {
  return { x, y, pool, core, power };
}

export const candleScenes: Readonly<Record<World, CandleScene>> = {
  mauve: {
    width: 1600,
    height: 600,
    light: [255, 168, 112],
    candles: [at("large", 1512, 303), at("medium", 1593, 436), at("small", 920, 54)],
  },
  forest: {
    width: 1600,
    height: 600,
    light: [255, 194, 118],
    candles: [at("large", 1511, 315), at("medium", 1592, 450), at("small", 920, 55)],
  },
  amber: {
    width: 1600,
    height: 600,
    light: [255, 158, 78],
    candles: [at("large", 1511, 300), at("medium", 1593, 430), at("small", 920, 52)],
  },
  pearl: {
    width: 1600,
    height: 686,
    light: [255, 204, 168],
    candles: [at("large", 1511, 318), at("medium", 1593, 450), at("small", 920, 55)],
  },
  quill: {
    width: 1672,
    height: 941,
    light: [255, 176, 120],
    candles: [
      plain(1090, 618, 300, 32, 1),
      at("medium", 1569, 312),
      at("small", 1479, 344),
      at("small", 80, 295),
      plain(480, 265, 90, 10, 0.45),
      plain(669, 555, 90, 10, 0.45),
      plain(900, 640, 80, 9, 0.4),
    ],
  },
};

/** The budget planner's two hero scenes. */
export const budgetPlannerScenes: readonly [CandleScene, CandleScene] = [
  {
    width: 1669,
    height: 942,
    light: [255, 176, 120],
    candles: [
      plain(1064, 640, 300, 34, 1),
      plain(1607, 352, 170, 18, 0.6),
      plain(525, 108, 120, 14, 0.55),
    ],
  },
  {
    width: 1672,
    height: 941,
    light: [255, 176, 120],
    candles: [
      plain(182, 566, 300, 34, 1),
      plain(1628, 270, 200, 18, 0.75),
      plain(1495, 390, 120, 14, 0.55),
      plain(1056, 550, 120, 14, 0.55),
      plain(1282, 520, 90, 10, 0.45),
      plain(1248, 262, 80, 9, 0.4),
    ],
  },
];
