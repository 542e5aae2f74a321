// The ash given to the wind: grey specks leave the urn's mouth, rise, are
// carried off to the right and fade. Time is in seconds inside a step.
export const windMs = 4200;
const spawnUntilMs = 0.65 * windMs;
const maxSpecks = 140;
const perFrame = 3;
const gust = 18;

export interface Speck {
  x: number;
  y: number;
  vx: number;
  vy: number;
  age: number;
  life: number;
  radius: number;
  shade: number;
}

const between = (random: () => number, low: number, high: number) => low + random() * (high - low);

/**
 * One frame of the wind at `elapsedMs` since it began, `step` seconds after
 * the last: new specks at the urn's mouth while it still blows, every speck
 * moved, and the ones whose life is over removed.
 */
export function windStep(
  specks: Speck[],
  elapsedMs: number,
  step: number,
  width: number,
  height: number,
  random: () => number = Math.random,
): void {
  for (let n = 0; n < perFrame && elapsedMs < spawnUntilMs && specks.length < maxSpecks; n += 1) {
    specks.push({
      x: width * (0.43 + random() * 0.14),
      y: height * (0.62 + random() * 0.1),
      vx: between(random, 6, 20),
      vy: between(random, 22, 48),
      age: 0,
      life: between(random, 1.8, 3.4),
      radius: between(random, 0.6, 2.1),
      shade: Math.round(between(random, 120, 190)),
    });
  }
  for (let i = specks.length - 1; i >= 0; i -= 1) {
    const speck = specks[i];
    if (!speck) continue;
    speck.age += step;
    if (speck.age >= speck.life) {
      specks.splice(i, 1);
      continue;
    }
    speck.vx += gust * step;
    speck.x += (speck.vx + 5 * Math.sin(3 * speck.age + i)) * step;
    speck.y -= speck.vy * step;
  }
}

export const speckOpacity = (speck: Speck): number =>
  0.7 * Math.min(1, 3 * speck.age) * (1 - speck.age / speck.life);

/** The wind has passed once its time is up and the last speck is gone. */
export const windOver = (elapsedMs: number, specks: readonly Speck[]): boolean =>
  elapsedMs >= windMs && specks.length === 0;
