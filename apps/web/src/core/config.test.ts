import { describe, expect, it } from "vitest";
import { readConfig, servingOrigin } from "./config";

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

describe("servingOrigin", () => {
  function page(head: string): Document {
    return new DOMParser().parseFromString(`<html><head>${head}</head></html>`, "text/html");
  }
  const marker = '<meta name="quillmoor-api" content="same-origin" />';

  it.each([
    ["a page the service marked", marker, "http://10.0.0.5:9000", "http://10.0.0.5:9000"],
    ["an unmarked page", "", "http://10.0.0.5:9000", null],
    ["another marker value", '<meta name="quillmoor-api" content="x" />', "http://h:1", null],
    ["the desktop program's origin", marker, "app://quillmoor", null],
    ["an opaque origin", marker, "null", null],
  ])("%s", (_, head, origin, expected) => {
    expect(servingOrigin(page(head), { origin })).toBe(expected);
  });

  it("replaces the configured service address, and only it", () => {
    const config = readConfig({ apiUrl: "http://127.0.0.1:8787" }, "http://10.0.0.5:9000");
    expect(config.apiUrl).toBe("http://10.0.0.5:9000");
    expect(readConfig({ apiUrl: "http://127.0.0.1:8787" }, null).apiUrl).toBe(
      "http://127.0.0.1:8787",
    );
  });
});
