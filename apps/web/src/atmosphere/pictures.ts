import type { World } from "@quillmoor/tokens";

// The pictures of every world, served from the app's public folder.
const base = `${import.meta.env.BASE_URL}art/`;

export function heroPicture(world: World): string {
  return `${base}hero-${world}.svg`;
}

/**
 * The quill world borrows the amber world's ambient light. The picture is
 * soft already and small: the page stretches it, which keeps it soft.
 */
export function ambientPicture(world: World): string {
  return `${base}ambient-${world === "quill" ? "amber" : world}.png`;
}

export function seedlingPicture(world: World): string {
  return `${base}seedling-${world}.svg`;
}

export function libraryPicture(world: World): string {
  return `${base}library-${world}.svg`;
}

/** The budget planner's two hero pictures, matching its two candle scenes. */
export const budgetHeroPictures: readonly [string, string] = [
  `${base}budget-hero-1.svg`,
  `${base}budget-hero-2.svg`,
];
