import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { worlds } from "@quillmoor/tokens";
import { describe, expect, it } from "vitest";
import type { WinsJar, WinsMemory } from "../../little-wins/model/types";
import { caseSlots } from "./cases";
import { shelfCounts, starIds } from "./shelf";

const jar = (number: number): WinsJar => ({
  id: `jar-${number}`,
  number,
  name: null,
  count: 0,
  completed_at: null,
  updated_at: "2026-12-01T10:00:00Z",
});
const note = (id: string, jarId: string): WinsMemory => ({
  id,
  jar_id: jarId,
  text: `note ${id}`,
  created_at: "2026-12-01T10:00:00Z",
  updated_at: "2026-12-01T10:00:00Z",
});

describe("the shelf over all jars", () => {
  const wins = {
    jars: [jar(1), jar(2), jar(3)],
    memories: [note("a", "jar-1"), note("b", "jar-3"), note("c", "jar-1"), note("d", "gone")],
  };

  it("counts every jar and every note", () => {
    expect(shelfCounts(wins)).toEqual({ jars: 3, wins: 4 });
    expect(shelfCounts({ jars: [], memories: [] })).toEqual({ jars: 0, wins: 0 });
  });

  it("hands each jar its note ids in the order they went in, empty jars too", () => {
    expect(Object.fromEntries(starIds(wins))).toEqual({
      "jar-1": ["a", "c"],
      "jar-2": [],
      "jar-3": ["b"],
    });
  });
});

// The case pictures are drawn by a script; their boards must stay where the
// slots stand the jars.
describe("case pictures", () => {
  const publicDir = resolve(import.meta.dirname, "../../../../public");
  it.each(worlds.map((world) => [world]))("%s puts its boards under the slots", (world) => {
    const svg = readFileSync(resolve(publicDir, `art/shelf-${world}.svg`), "utf8");
    const boards = [...svg.matchAll(/data-board="([\d.]+)"/g)].map((m) => Number(m[1]));
    const feet = [...new Set(caseSlots(world).map((slot) => slot.bottom))];
    expect(boards.map((top) => Math.round((100 - top) * 10) / 10)).toEqual(feet);
  });
});
