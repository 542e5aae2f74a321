import { describe, expect, it, vi } from "vitest";
import { floatLabels, routeStartDocument, solidFloats } from "./boot";

describe("routeStartDocument", () => {
  it.each([
    ["/index.html", "", "", "/"],
    ["/index.html", "?verified=1", "#top", "/?verified=1#top"],
  ])("%s%s%s becomes %s", (pathname, search, hash, expected) => {
    const replaceState = vi.fn();
    routeStartDocument({ pathname, search, hash }, { replaceState, state: null });
    expect(replaceState).toHaveBeenCalledWith(null, "", expected);
  });

  it("leaves every other address alone", () => {
    const replaceState = vi.fn();
    for (const pathname of ["/", "/login", "/tools/todo", "/index.htm"]) {
      routeStartDocument({ pathname, search: "", hash: "" }, { replaceState, state: null });
    }
    expect(replaceState).not.toHaveBeenCalled();
  });
});

describe("floating windows", () => {
  it("are the shell's seven, with the wins jar and the notice drawn solid", () => {
    expect([...floatLabels].sort()).toEqual([
      "float-capture",
      "float-notes",
      "float-notice",
      "float-pomodoro",
      "float-timer",
      "float-todo",
      "float-wins",
    ]);
    expect([...solidFloats].sort()).toEqual(["float-notice", "float-wins"]);
  });
});
