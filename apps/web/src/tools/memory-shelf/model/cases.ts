// How the jars stand in the glass cases of each colour world: the boards
// from top to bottom, three jars a board, one case after another.
export type ShelfWorld = "mauve" | "forest" | "amber" | "pearl" | "quill";

export interface Slot {
  /** The jar's centre, in percent of the case picture's width. */
  left: number;
  /** The jar's foot, in percent of the case picture's height from the bottom. */
  bottom: number;
}

const columns = [29.7, 50.1, 70.5] as const;

function slots(boardTops: readonly number[], lastBoard: number): Slot[] {
  return boardTops.flatMap((top, board) =>
    columns
      .slice(0, board === boardTops.length - 1 ? lastBoard : 3)
      .map((left) => ({ left, bottom: Math.round((100 - top) * 10) / 10 })),
  );
}

const roundCase = slots([31.6, 47.4, 63.2, 82.2], 3);
const quillCase = slots([32.9, 47.7, 63.7, 82.4], 2);

export function caseSlots(world: ShelfWorld): Slot[] {
  return world === "quill" ? quillCase : roundCase;
}

/** The quill case's front picture and lantern, laid over its jars. */
export const quillFront = {
  front: { left: 50.78125, top: (1060 / 1536) * 100, width: 37.109375, height: (370 / 1536) * 100 },
  lantern: { left: 65.4296875, top: (1342 / 1536) * 100 },
} as const;

export interface ShelfCase<T> {
  /** "Shelf {number}", from 1. */
  number: number;
  jars: { jar: T; slot: Slot }[];
}

/** The jars in collection order, case by case; no jar at all still shows one empty case. */
export function shelfCases<T>(jars: readonly T[], world: ShelfWorld): ShelfCase<T>[] {
  const places = caseSlots(world);
  const cases: ShelfCase<T>[] = [];
  for (let start = 0; start < jars.length || cases.length === 0; start += places.length) {
    cases.push({
      number: cases.length + 1,
      jars: jars
        .slice(start, start + places.length)
        .flatMap((jar, i) => places.slice(i, i + 1).map((slot) => ({ jar, slot }))),
    });
  }
  return cases;
}
