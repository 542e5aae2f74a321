import type { World } from "@quillmoor/tokens";

// The shelf's pictures, drawn by apps/web/art/make-shelf.mjs into public/art.
const base = `${import.meta.env.BASE_URL}art/`;

export function casePicture(world: World): string {
  return `${base}shelf-${world}.svg`;
}

/** The books and lantern laid over the front of the quill world's case. */
export const quillFrontPicture = `${base}shelf-quill-front.svg`;
