import { describe, expect, it } from "vitest";
import { characterCount, cleanNote, cutText } from "./text";

describe("cutting texts to the service's limits", () => {
  const family = "👨‍👩‍👧"; // five characters: three people joined by two joiners
  it.each([
    { text: "a".repeat(80), max: 80, result: "a".repeat(80) },
    { text: "a".repeat(81), max: 80, result: "a".repeat(80) },
    { text: `${"a".repeat(79)}😀`, max: 80, result: `${"a".repeat(79)}😀` },
    { text: `${"a".repeat(79)}😀b`, max: 80, result: `${"a".repeat(79)}😀` },
    { text: `${"a".repeat(177)}${family}`, max: 180, result: "a".repeat(177) },
    { text: `${"a".repeat(1998)}🇩🇪x`, max: 2000, result: `${"a".repeat(1998)}🇩🇪` },
    { text: `${"a".repeat(1999)}🇩🇪`, max: 2000, result: "a".repeat(1999) },
  ])("cuts to $max characters without splitting an emoji", (c) => {
    const cut = cutText(c.text, c.max);
    expect(cut).toBe(c.result);
    expect(characterCount(cut)).toBeLessThanOrEqual(c.max);
  });

  it("trims a note and makes an empty one null", () => {
    expect(cleanNote("   ")).toBeNull();
    expect(cleanNote("  paid in cash ")).toBe("paid in cash");
  });
});
