import { describe, expect, it } from "vitest";
import { parallaxValue } from "./useParallax";

describe("parallaxValue", () => {
  it.each([
    [0, 1000, "-1.000"],
    [500, 1000, "0.000"],
    [1000, 1000, "1.000"],
    [333, 1000, "-0.334"],
    [1200, 1000, "1.000"],
    [10, 0, "0.000"],
  ])("pointer at %d of %d maps to %s", (position, extent, value) => {
    expect(parallaxValue(position, extent)).toBe(value);
  });
});
