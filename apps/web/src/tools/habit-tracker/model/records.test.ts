import { describe, expect, it } from "vitest";
import english from "../../../locales/en/habits.json";
import { habitIconKeys, knownIcon } from "./records";

describe("habit icons", () => {
  it("labels every key in picker order and treats an unknown key as none", () => {
    expect(Object.keys(english.icons)).toEqual([...habitIconKeys]);
    expect(english.icons.book).toBe("Reading");
    expect(english.icons.moon).toBe("Sleep");
    expect(knownIcon("water")).toBe("water");
    expect(knownIcon("rocket")).toBeNull();
    expect(knownIcon(null)).toBeNull();
  });
});
