import { describe, expect, it } from "vitest";
import { qmClass } from "./qmClass";

describe("qmClass", () => {
  it("prefixes names once and drops empty ones", () => {
    expect(qmClass("card", false, "qm-card--quiet", null, "", undefined)).toBe(
      "qm-card qm-card--quiet",
    );
  });
});
