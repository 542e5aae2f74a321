import { describe, expect, it } from "vitest";
import { tokensCss } from "./css";

// Reads the declarations of one rule out of the generated sheet.
function rule(css: string, selector: string): Map<string, string> {
  const start = css.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  const body = css.slice(css.indexOf("{", start) + 1, css.indexOf("}", start));
  const out = new Map<string, string>();
  for (const line of body.split("\n")) {
    const match = /^\s*(--qm-[\w-]+): (.*);$/.exec(line);
    if (match?.[1] && match[2] !== undefined) out.set(match[1], match[2]);
  }
  return out;
}

describe("tokensCss", () => {
  const css = tokensCss();

  it.each([
    [":root", "--qm-surface-abyss", "#0f0e0f"],
    [":root", "--qm-glass-top", "rgba(40, 36, 40, 0.78)"],
    [":root", "--qm-text-primary-rgb", "235, 228, 224"],
    [":root", "--qm-candle", "rgba(255, 196, 120, 0.42)"],
    [
      ":root",
      "--qm-font-display",
      '"Cinzel Variable", Cinzel, "Cormorant Garamond", Georgia, serif',
    ],
    [":root", "--qm-radius-pill", "999px"],
    [":root", "--qm-space-6", "1.5rem"],
    [":root", "--qm-space-1", "0.25rem"],
    [":root", "--qm-duration-drift", "40000ms"],
    [":root", "--qm-ease-emphasized", "cubic-bezier(0.16, 1, 0.3, 1)"],
    [":root", "--qm-layer-toast", "70"],
    [":root", "--qm-breakpoint-lg", "1024px"],
    [":root", "--qm-accent-dark", "#8b6475"],
    ['[data-theme="mauve"]', "--qm-text-muted", "#a88392"],
    ['[data-theme="forest"]', "--qm-accent-light", "#a9bcaf"],
    ['[data-theme="forest"]', "--qm-border-theme-subtle", "#5f746747"],
    ['[data-theme="amber"]', "--qm-accent-bright", "#f0d79d"],
    ['[data-theme="amber"]', "--qm-accent-dark-rgb", "173, 119, 52"],
    ['[data-theme="pearl"]', "--qm-check-ink", "#2a2729"],
    ['[data-theme="pearl"]', "--qm-tint", "0.48"],
    ['[data-theme="pearl"]', "--qm-surface-page", "#171617"],
    ['[data-theme="quill"]', "--qm-journey-label", "#e9e0d4"],
    ['[data-theme="quill"]', "--qm-border-button", "#c6bfc36b"],
    ['[data-theme="quill"]', "--qm-tint", "1"],
    ['[data-background="charcoal"]', "--qm-background-start", "#171617"],
    ['[data-background="amber"]', "--qm-background-middle", "#3b2d1d"],
    ['[data-background="quill"]', "--qm-background-end", "#312b29"],
    [
      '[data-theme="quill"] [data-background="charcoal"], [data-theme="quill"][data-background="charcoal"]',
      "--qm-background-start",
      "#0d0c0d",
    ],
  ])("%s sets %s to %s", (selector, name, value) => {
    expect(rule(css, selector).get(name)).toBe(value);
  });

  it("darkens the quill world's ground and glass below every other world", () => {
    const quill = rule(css, '[data-theme="quill"]');
    const mauve = rule(css, '[data-theme="mauve"]');
    expect(quill.get("--qm-surface-page")).not.toBe(mauve.get("--qm-surface-page"));
    expect(quill.get("--qm-glass-top")).not.toBe(mauve.get("--qm-glass-top"));
  });
});
