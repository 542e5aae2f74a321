import { describe, expect, it } from "vitest";
import { sanitizeRedirect } from "./redirect";

describe("sanitizeRedirect", () => {
  it.each([
    ["two leading slashes", "//evil.example/"],
    ["two slashes once decoded", "/%2F%2Fevil.example"],
    ["doubly encoded slashes", "/%252F%252Fevil.example"],
    ["a backslash", "/\\evil.example"],
    ["an encoded backslash", "/%5Cevil.example"],
    ["a control character", "/support%0A"],
    ["a broken escape", "/support%E0%A4%A"],
    ["another settings page", "/settings/notifications"],
    ["the to-do tool", "/tools/todo"],
    ["a habit path with capitals", "/tools/habit-tracker/Weekly"],
    ["no leading slash", "support"],
    ["an absolute address", "https://evil.example/"],
    ["an empty text", ""],
    ["too long", `/settings/privacy?q=${"a".repeat(2049 - 19)}`],
  ])("falls back for %s", (_name, target) => {
    expect(sanitizeRedirect(target, "/fallback")).toBe("/fallback");
  });

  it.each([
    ["/settings/privacy?export=abc#top", "/settings/privacy?export=abc#top"],
    ["/tools/habit-tracker/", "/tools/habit-tracker"],
    ["/tools/habit-tracker/weekly-2", "/tools/habit-tracker/weekly-2"],
    ["/", "/"],
    ["/settings/appearance/", "/settings/appearance"],
  ])("keeps %s", (target, expected) => {
    expect(sanitizeRedirect(target)).toBe(expected);
  });

  it("measures the length limit on the raw text", () => {
    const at2048 = `/support?q=${"a".repeat(2048 - 11)}`;
    expect(at2048).toHaveLength(2048);
    expect(sanitizeRedirect(at2048)).toBe(at2048);
    expect(sanitizeRedirect(`${at2048}a`)).toBe("/");
  });
});
