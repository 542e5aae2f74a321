import { describe, expect, it, vi } from "vitest";
import { routeStartDocument } from "./boot";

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
