import { describe, expect, it } from "vitest";
import { sectionOfPath, visibleLinks } from "./sections";

describe("sections", () => {
  it.each([
    ["/tools/budget-planner", "overview"],
    ["/tools/budget-planner/", "overview"],
    ["/tools/budget-planner/recurring//", "recurring"],
    ["/tools/budget-planner/unknown", "overview"],
    ["/tools/budget-planner/settings", "settings"],
  ])("%s shows %s", (path, key) => {
    expect(sectionOfPath(path)).toBe(key);
  });

  const widths = Array.from({ length: 10 }, () => 100);
  it.each([
    {
      name: "all fit",
      bar: 10 + 1000 + 36,
      current: 0,
      shown: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9],
      more: false,
    },
    {
      name: "as many as fit before More",
      bar: 10 + 80 + 4 + 3 * 100 + 2 * 4,
      current: 1,
      shown: [0, 1, 2],
      more: true,
    },
    {
      name: "two fit, the ninth is current",
      bar: 10 + 80 + 4 + 2 * 100 + 4,
      current: 8,
      shown: [0, 8],
      more: true,
    },
    {
      name: "only the current one fits",
      bar: 10 + 80 + 4 + 100,
      current: 5,
      shown: [5],
      more: true,
    },
  ])("$name", (c) => {
    expect(visibleLinks(widths, 80, c.bar, c.current)).toEqual({ shown: c.shown, more: c.more });
  });
});
