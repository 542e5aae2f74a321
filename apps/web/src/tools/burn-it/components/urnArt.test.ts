import { worlds } from "@quillmoor/tokens";
import { describe, expect, it } from "vitest";
import { ashTop, urnHeight, urnLooks } from "./urnArt";

describe("the urn pictures", () => {
  it.each(worlds.map((world) => [world]))(
    "%s: an empty urn shows no ash and a full one 30 percent of the picture, inside its hollow",
    (world) => {
      const look = urnLooks[world];
      expect(ashTop(look, 0)).toBe(look.bottom);
      expect(look.bottom - ashTop(look, 30)).toBeCloseTo(0.3 * urnHeight);
      expect(ashTop(look, 30)).toBeGreaterThan(look.top);
    },
  );

  it("never lets the ash rise out of the hollow", () => {
    const look = urnLooks.mauve;
    expect(ashTop(look, 100)).toBe(look.top);
    expect(ashTop(look, -5)).toBe(look.bottom);
  });
});
