import { describe, expect, it } from "vitest";
import { caseSlots, shelfCases } from "./cases";

describe("the cases of the shelf", () => {
  it.each([
    ["mauve", 13, [12, 1]],
    ["forest", 12, [12]],
    ["quill", 12, [11, 1]],
    ["quill", 22, [11, 11]],
    ["pearl", 0, [0]],
  ] as const)("%s with %i jars", (world, count, sizes) => {
    const jars = Array.from({ length: count }, (_, i) => i);
    const cases = shelfCases(jars, world);
    expect(cases.map((c) => c.jars.length)).toEqual(sizes);
    expect(cases.map((c) => c.number)).toEqual(sizes.map((_, i) => i + 1));
    expect(cases.flatMap((c) => c.jars.map((j) => j.jar))).toEqual(jars);
  });

  it("stands jars on the boards from the top, three a board", () => {
    expect(caseSlots("amber").slice(0, 4)).toEqual([
      { left: 29.7, bottom: 68.4 },
      { left: 50.1, bottom: 68.4 },
      { left: 70.5, bottom: 68.4 },
      { left: 29.7, bottom: 52.6 },
    ]);
    expect(caseSlots("quill").slice(-2)).toEqual([
      { left: 29.7, bottom: 17.6 },
      { left: 50.1, bottom: 17.6 },
    ]);
  });
});
