// Where the stars of a jar lie. Each note drops in at the jar's mouth and the
// pile settles in a small simulation; the same ids always give the same
// picture, so nothing of it is stored. Coordinates are in the 1024 × 1536
// picture space of the jar drawings.
import { seededHash } from "../../../core/format/seededHash";
import { jarCapacity } from "./types";

export const jarInside = { left: 330, right: 830, bottom: 1250, mouth: 560 } as const;
const radii = [56, 54, 48] as const;
const maxSteps = 320;
const settledAfter = 20;
const settledMotion = 0.04;
const gravity = 0.32;
const damping = 0.985;
const contact = 0.84;
const floorFriction = 0.55;

export type StarKind = 0 | 1 | 2;

export interface StarPlace {
  id: string;
  x: number;
  y: number;
  angle: number;
}

export interface Star extends StarPlace {
  kind: StarKind;
  /** Which of the six drawings of its kind. */
  column: number;
  radius: number;
}

export interface JarLayout {
  stars: Star[];
  /** The newest star's fall: every simulation step after it dropped in. */
  fall: StarPlace[][];
}

/** Small stars (kind 2) come more often among the first notes. */
export function starKind(id: string, index: number): StarKind {
  const h = seededHash(id, 11);
  const threshold = index < 10 ? 0.5 : index < 20 ? 0.3 : 0.15;
  if (h < threshold) return 2;
  if (h < threshold + 0.3) return 1;
  return 0;
}

/** The pile being simulated, one typed array per quantity, so a step stays cheap. */
class Pile {
  readonly x = new Float64Array(jarCapacity);
  readonly y = new Float64Array(jarCapacity);
  readonly px = new Float64Array(jarCapacity);
  readonly py = new Float64Array(jarCapacity);
  readonly r = new Float64Array(jarCapacity);
  readonly angle = new Float64Array(jarCapacity);
  readonly spin = new Float64Array(jarCapacity);
  /** Where each star stood before the step under way. */
  readonly sx = new Float64Array(jarCapacity);
  readonly sy = new Float64Array(jarCapacity);
  readonly stars: Omit<Star, keyof StarPlace | "id">[] = [];
  readonly ids: string[] = [];
  size = 0;

  /** A new star at rest in the jar's mouth. */
  dropIn(id: string, index: number) {
    const kind = starKind(id, index);
    const radius = radii[kind];
    const i = this.size;
    this.size += 1;
    this.ids.push(id);
    this.stars.push({ kind, column: Math.floor(seededHash(id, 4) * 6), radius });
    this.r[i] = radius;
    this.x[i] = this.px[i] = jarInside.left + radius + seededHash(id, 1) * (500 - 2 * radius);
    this.y[i] = this.py[i] = jarInside.mouth - radius;
    this.angle[i] = (seededHash(id, 3) - 0.5) * (kind === 2 ? 24 : 60);
    this.spin[i] = (seededHash(id, 5) - 0.5) * 1.2;
  }

  /** One step of the pile; answers the largest move of any star. */
  step(): number {
    const { x, y, px, py, r, sx, sy, size } = this;
    // Typed arrays of the jar's capacity: every index below `size` holds a number.
    const at = (list: Float64Array, i: number) => list[i] as number;
    for (let i = 0; i < size; i += 1) {
      const xi = at(x, i);
      const yi = at(y, i);
      sx[i] = xi;
      sy[i] = yi;
      const vx = (xi - at(px, i)) * damping;
      const vy = (yi - at(py, i)) * damping + gravity;
      px[i] = xi;
      py[i] = yi;
      x[i] = xi + vx;
      y[i] = yi + vy;
    }
    for (let round = 0; round < 4; round += 1) {
      for (let i = 0; i < size; i += 1) {
        const ri = at(r, i);
        for (let j = i + 1; j < size; j += 1) {
          const least = contact * (ri + at(r, j));
          const dx = at(x, j) - at(x, i);
          const dy = at(y, j) - at(y, i);
          if (dx >= least || dx <= -least || dy >= least || dy <= -least) continue;
          const distance = Math.sqrt(dx * dx + dy * dy);
          if (distance >= least) continue;
          const half = (least - distance) / 2;
          if (distance === 0) {
            x[i] = at(x, i) - half;
            x[j] = at(x, j) + half;
            continue;
          }
          const nx = (dx / distance) * half;
          const ny = (dy / distance) * half;
          x[i] = at(x, i) - nx;
          y[i] = at(y, i) - ny;
          x[j] = at(x, j) + nx;
          y[j] = at(y, j) + ny;
        }
      }
      for (let i = 0; i < size; i += 1) {
        const ri = at(r, i);
        x[i] = Math.min(jarInside.right - ri, Math.max(jarInside.left + ri, at(x, i)));
        const floor = jarInside.bottom - ri;
        if (at(y, i) > floor) {
          y[i] = floor;
          // Sliding along the bottom loses some of the sideways motion.
          px[i] = at(x, i) - (at(x, i) - at(px, i)) * floorFriction;
        }
      }
    }
    let motion = 0;
    for (let i = 0; i < size; i += 1) {
      this.angle[i] = at(this.angle, i) + (at(x, i) - at(px, i)) * at(this.spin, i);
      motion = Math.max(motion, Math.hypot(at(x, i) - at(sx, i), at(y, i) - at(sy, i)));
    }
    return motion;
  }

  places(): StarPlace[] {
    return this.ids.map((id, i) => ({
      id,
      x: this.x[i] ?? 0,
      y: this.y[i] ?? 0,
      angle: this.angle[i] ?? 0,
    }));
  }
}

/** The layout of a jar's notes, in the order they went in (the first thirty). */
export function layoutStars(ids: readonly string[]): JarLayout {
  const laid = ids.slice(0, jarCapacity);
  const pile = new Pile();
  let fall: StarPlace[][] = [];
  laid.forEach((id, index) => {
    pile.dropIn(id, index);
    const last = index === laid.length - 1;
    if (last) fall = [pile.places()];
    for (let s = 1; s <= maxSteps; s += 1) {
      const motion = pile.step();
      if (last) fall.push(pile.places());
      if (s > settledAfter && motion < settledMotion) break;
    }
  });
  const stars = pile
    .places()
    .flatMap((place, i): Star[] =>
      pile.stars.slice(i, i + 1).map((look) => ({ ...place, ...look })),
    );
  return { stars, fall };
}

const cacheSize = 40;
const cache = new Map<string, JarLayout>();

/** The layout, kept for the forty id lists asked for last. */
export function cachedLayout(ids: readonly string[]): JarLayout {
  const key = ids.slice(0, jarCapacity).join("|");
  const hit = cache.get(key);
  if (hit) return hit;
  const layout = layoutStars(ids);
  cache.set(key, layout);
  while (cache.size > cacheSize) cache.delete(cache.keys().next().value as string);
  return layout;
}

export const layoutCacheSize = () => cache.size;
export const clearLayoutCache = () => cache.clear();
