import { candleScenes, type CandleScene } from "@quillmoor/tokens";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createCandleScene, fitScene } from "./candleScene";
import { flicker, mixingGenerator, sway } from "./noise";

afterEach(() => vi.restoreAllMocks());

const scene: CandleScene = {
  width: 1000,
  height: 500,
  light: [255, 180, 120],
  candles: [
    { x: 500, y: 250, pool: 100, core: 10, power: 1 },
    { x: 2, y: 250, pool: 100, core: 10, power: 1 }, // 2 px from the left edge
    { x: 990, y: 250, pool: 100, core: 10, power: 1 }, // outside once cropped
    { x: 500, y: 497, pool: 100, core: 10, power: 1 }, // 3 px from the bottom
    { x: 500, y: 496, pool: 100, core: 10, power: 1 }, // exactly 4 px: still drawn
  ],
};

describe("fitScene", () => {
  it("covers the container and hides candles within 4 px of an edge", () => {
    // Narrower than the scene: scale 1, cropped equally on both sides.
    const fit = fitScene(600, 500, scene);
    expect(fit.scale).toBe(1);
    expect(fit.offsetX).toBe(-200);
    expect(fit.visible).toEqual([true, false, false, false, true]);
  });

  it("anchors the cropped scene where the position says", () => {
    const right = fitScene(600, 500, scene, { x: 1, y: 0.5 });
    expect(right.offsetX).toBe(-400);
    expect(right.visible.slice(0, 3)).toEqual([true, false, true]);
    const wide = fitScene(2000, 500, scene);
    expect(wide.scale).toBe(2);
    expect(wide.offsetY).toBe(-250);
  });

  it("keeps the mauve hero's candles on a wide hero and drops the far-right ones on a narrow one", () => {
    expect(fitScene(1600, 600, candleScenes.mauve, { x: 1, y: 0.5 }).visible).toEqual([
      true,
      true,
      true,
    ]);
    // Anchored left, an 800 px crop leaves only the small candle at x 920 out too.
    expect(fitScene(800, 600, candleScenes.mauve, { x: 0, y: 0.5 }).visible).toEqual([
      false,
      false,
      false,
    ]);
  });
});

describe("flicker", () => {
  it("is repeatable, stays within 0-1 and sways within ±0.5", () => {
    expect(mixingGenerator(24301)()).toBe(mixingGenerator(24301)());
    for (let t = 0; t < 60; t += 0.37) {
      const n = flicker(t, 1.7);
      expect(n).toBeGreaterThanOrEqual(0);
      expect(n).toBeLessThanOrEqual(1);
      expect(Math.abs(sway(t, 5.3))).toBeLessThanOrEqual(0.5);
    }
    expect(flicker(12.5, 1.7)).toBe(flicker(12.5, 1.7));
    expect(flicker(12.5, 1.7)).not.toBe(flicker(12.5, 5.3));
  });
});

describe("createCandleScene", () => {
  it("with reduced motion draws once at n = 0.6 and never starts a frame loop", () => {
    const frames = vi.spyOn(window, "requestAnimationFrame");
    const container = document.createElement("div");
    Object.defineProperty(container, "clientWidth", { value: 1600 });
    Object.defineProperty(container, "clientHeight", { value: 600 });
    document.body.append(container);
    const destroy = createCandleScene(container, candleScenes.mauve, { reducedMotion: true });
    expect(frames).not.toHaveBeenCalled();
    const pool = container.querySelector<HTMLElement>(".qm-candle-layer > div");
    // Large candle, power 1: (0.36 + 0.5 × 0.6) × 1 × 1.
    expect(Number(pool?.style.opacity)).toBeCloseTo(0.66);
    destroy();
    expect(container.querySelector(".qm-candle-layer")).toBeNull();
    container.remove();
  });

  it("animates otherwise and stops when destroyed", () => {
    const frames = vi.spyOn(window, "requestAnimationFrame").mockReturnValue(7);
    const cancel = vi.spyOn(window, "cancelAnimationFrame");
    const container = document.createElement("div");
    const destroy = createCandleScene(container, candleScenes.forest, { reducedMotion: false });
    expect(frames).toHaveBeenCalledTimes(1);
    destroy();
    expect(cancel).toHaveBeenCalledWith(7);
  });
});
