import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { budgetPlannerScenes, candleScenes, worlds, type CandleScene } from "@quillmoor/tokens";
import { describe, expect, it } from "vitest";

const publicDir = resolve(import.meta.dirname, "../../public");

function picture(path: string): string {
  return readFileSync(resolve(publicDir, path), "utf8");
}

function paintedCandles(svg: string): string[] {
  return [...svg.matchAll(/data-candle="([\d.]+,[\d.]+)"/g)].map((match) => match[1] ?? "");
}

function expectPaintedAsScene(svg: string, scene: CandleScene) {
  expect(svg).toContain(`viewBox="0 0 ${scene.width} ${scene.height}"`);
  expect(paintedCandles(svg)).toEqual(scene.candles.map((c) => `${c.x},${c.y}`));
}

// The flickering light is laid where the pictures paint their candles.
describe("hero pictures", () => {
  it.each(worlds.map((world) => [world]))(
    "%s paints its candles where its scene lights them",
    (world) => {
      expectPaintedAsScene(picture(`art/hero-${world}.svg`), candleScenes[world]);
    },
  );

  it.each([[0], [1]] as const)("budget hero %i matches its scene", (index) => {
    expectPaintedAsScene(picture(`art/budget-hero-${index + 1}.svg`), budgetPlannerScenes[index]);
  });
});
