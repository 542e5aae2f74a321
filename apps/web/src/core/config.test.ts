import { describe, expect, it } from "vitest";
import { readConfig } from "./config";

describe("readConfig", () => {
  it.each([
    ["quillmoor", "quillmoor"],
    ["my-app+x.y", "my-app+x.y"],
    ["Quillmoor", "quillmoor"],
    ["1app", "quillmoor"],
    ["a".repeat(33), "quillmoor"],
    ["a".repeat(32), "a".repeat(32)],
    ["", "quillmoor"],
  ])("desktop scheme %j becomes %j", (scheme, expected) => {
    expect(readConfig({ desktopScheme: scheme }).desktopScheme).toBe(expected);
  });

  it("removes trailing slashes from every address and keeps the rest", () => {
    const config = readConfig({
      apiUrl: "http://127.0.0.1:8787///",
      siteUrl: "https://site.test/",
      appUrl: "https://app.test",
      mockApi: true,
      version: "0.1.0",
      mode: "desktop-production",
    });
    expect(config).toEqual({
      apiUrl: "http://127.0.0.1:8787",
      siteUrl: "https://site.test",
      appUrl: "https://app.test",
      desktopScheme: "quillmoor",
      mockApi: true,
      version: "0.1.0",
      mode: "desktop-production",
    });
  });
});
