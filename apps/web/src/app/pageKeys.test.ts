import { describe, expect, it } from "vitest";
import { contentWidthOf, isCurrentEntry, pageKeyOf } from "./pageKeys";

describe("page keys", () => {
  it.each([
    ["/", "dashboard"],
    ["/settings/", "settings"],
    ["/settings/privacy", "settings"],
    ["/settingsx", "fallback"],
    ["/tools/study-log", "studyLog"],
    ["/tools/study-desk/topics/1", "studyDesk"],
    ["/tools/gifts/people/2", "gifts"],
    ["/pocket", "pocket"],
    ["/nowhere", "fallback"],
  ])("%s is %s", (path, key) => {
    expect(pageKeyOf(path)).toBe(key);
  });

  it("sizes content by page", () => {
    expect(
      ["dashboard", "habitTracker", "studyDesk", "todo"].map((k) => contentWidthOf(k as never)),
    ).toEqual(["full", "full", "wide", "standard"]);
  });

  it("marks navigation entries", () => {
    expect(isCurrentEntry("/settings/account", "/settings")).toBe(true);
    expect(isCurrentEntry("/settings", "/")).toBe(false);
    expect(isCurrentEntry("/", "/")).toBe(true);
  });
});
