import { describe, expect, it } from "vitest";
import { qmClass, qmName } from "./qmClass";

describe("qmClass", () => {
  it("prefixes names once and drops empty ones", () => {
    expect(qmClass("card", false, "qm-card--quiet", null, "", undefined)).toBe(
      "qm-card qm-card--quiet",
    );
  });
});

describe("qmName", () => {
  it.each([
    [["card"], "qm-card"],
    [["Card", "Heading"], "qm-card-heading"],
    [["world card", "Forest"], "qm-world-card-forest"],
    [["ring/chart", "over!!"], "qm-ring-chart-over"],
    [["button", 2], "qm-button-2"],
  ] as Array<[Array<string | number>, string]>)("%j gives %s", (words, name) => {
    expect(qmName(...words)).toBe(name);
  });
});
