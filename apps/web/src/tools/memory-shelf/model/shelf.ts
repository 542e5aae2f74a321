// What the shelf says about all jars together: the counts line, and each
// jar's note ids for drawing its stars.
import type { WinsCollection } from "../../little-wins/model/types";

export interface ShelfCounts {
  jars: number;
  wins: number;
}

export function shelfCounts(wins: Pick<WinsCollection, "jars" | "memories">): ShelfCounts {
  return { jars: wins.jars.length, wins: wins.memories.length };
}

/** Each jar's note ids in the order they went in; notes of an unknown jar are left out. */
export function starIds(
  wins: Pick<WinsCollection, "jars" | "memories">,
): ReadonlyMap<string, readonly string[]> {
  const ids = new Map<string, string[]>(wins.jars.map((jar) => [jar.id, []]));
  for (const memory of wins.memories) ids.get(memory.jar_id)?.push(memory.id);
  return ids;
}
