import { act, cleanup, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAppearance, readStoredAppearance } from "./appearance";
import { readBackground, resetBackgroundCache, setBackground, useBackground } from "./background";
import { useCrossFade } from "./crossFade";
import { ThemeProvider, useFrameWorld, useTheme } from "./ThemeProvider";

beforeEach(() => {
  localStorage.clear();
  resetBackgroundCache();
  document.documentElement.removeAttribute("data-theme");
  document.documentElement.removeAttribute("data-blur");
  document.documentElement.style.removeProperty("--qm-font-scale");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("stored appearance", () => {
  it.each([
    ["105", "1"],
    ["90", "0.9"],
    ["125", "1.25"],
    ["abc", "1"],
    [null, "1"],
  ])("qm.fontScale %s gives --qm-font-scale %s", (stored, scale) => {
    if (stored !== null) localStorage.setItem("qm.fontScale", stored);
    applyAppearance(document.documentElement, readStoredAppearance(false));
    expect(document.documentElement.style.getPropertyValue("--qm-font-scale")).toBe(scale);
  });

  it.each([
    [null, true, "off"],
    [null, false, "on"],
    ["on", true, "on"],
    ["off", false, "off"],
  ])("qm.blur %s with reduced transparency %s gives %s", (stored, reduced, blur) => {
    if (stored !== null) localStorage.setItem("qm.blur", stored);
    expect(readStoredAppearance(reduced).blur).toBe(blur);
  });

  it("reads an unknown world as mauve", () => {
    localStorage.setItem("qm.world", "sepia");
    expect(readStoredAppearance(false).world).toBe("mauve");
  });
});

describe("ThemeProvider", () => {
  function wrapperFor(account: { theme?: string | null; font_scale?: number | null } | null) {
    return ({ children }: { children: ReactNode }) => (
      <ThemeProvider account={account}>{children}</ThemeProvider>
    );
  }

  it("lets the account's world and text size win over stored ones and stores them", () => {
    localStorage.setItem("qm.fontScale", "90");
    localStorage.setItem("qm.world", "amber");
    const { result } = renderHook(() => useTheme(), {
      wrapper: wrapperFor({ theme: "forest", font_scale: 125 }),
    });
    expect(result.current.world).toBe("forest");
    expect(result.current.fontScale).toBe(125);
    expect(document.documentElement.dataset.theme).toBe("forest");
    expect(document.documentElement.style.getPropertyValue("--qm-font-scale")).toBe("1.25");
    expect(localStorage.getItem("qm.fontScale")).toBe("125");
    expect(localStorage.getItem("qm.world")).toBe("forest");
  });

  it("shows a frame's world while it is mounted, then the account's world, also after a sign-in", () => {
    localStorage.setItem("qm.world", "mauve");
    function SignInFrame() {
      useFrameWorld("quill");
      return null;
    }
    const page = (account: { theme: string } | null, framed: boolean) => (
      <ThemeProvider account={account}>{framed && <SignInFrame />}</ThemeProvider>
    );
    const view = render(page(null, true));
    expect(document.documentElement.dataset.theme).toBe("quill");
    // Signing in: the account arrives while the sign-in frame is still shown.
    view.rerender(page({ theme: "forest" }, true));
    expect(document.documentElement.dataset.theme).toBe("quill");
    view.rerender(page({ theme: "forest" }, false));
    expect(document.documentElement.dataset.theme).toBe("forest");
    // Signed out again, the device keeps the account's last world.
    view.rerender(page(null, false));
    expect(document.documentElement.dataset.theme).toBe("forest");
  });

  it("keeps stored values without an account, and worldFor prefers a valid override", () => {
    localStorage.setItem("qm.world", "pearl");
    const { result } = renderHook(() => useTheme(), { wrapper: wrapperFor(null) });
    expect(result.current.world).toBe("pearl");
    expect(result.current.worldFor("quill")).toBe("quill");
    expect(result.current.worldFor("sepia")).toBe("pearl");
    expect(result.current.worldFor(null)).toBe("pearl");
    act(() => result.current.setBlur("off"));
    expect(document.documentElement.dataset.blur).toBe("off");
    expect(localStorage.getItem("qm.blur")).toBe("off");
  });

  it("refuses to be read outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Reader() {
      useTheme();
      return null;
    }
    expect(() => render(<Reader />)).toThrow("useTheme must be used inside <ThemeProvider>");
  });
});

describe("background", () => {
  it.each([
    ["sepia", "charcoal"],
    [null, "charcoal"],
    ["forest", "forest"],
  ])("stored %s reads as %s", (stored, background) => {
    if (stored !== null) localStorage.setItem("qm.background", stored);
    expect(readBackground()).toBe(background);
  });

  it("reads charcoal when storage fails", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("disabled");
    });
    expect(readBackground()).toBe("charcoal");
  });

  it("tells every reader at once and stores the choice", () => {
    const first = renderHook(() => useBackground());
    const second = renderHook(() => useBackground());
    act(() => setBackground("amber"));
    expect(first.result.current).toBe("amber");
    expect(second.result.current).toBe("amber");
    expect(localStorage.getItem("qm.background")).toBe("amber");
  });
});

describe("useCrossFade", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("draws at most two layers and drops the old one 1120 ms after the last switch", () => {
    const { result, rerender } = renderHook(({ world }) => useCrossFade(world), {
      initialProps: { world: "mauve" },
    });
    expect(result.current.map((l) => l.value)).toEqual(["mauve"]);

    rerender({ world: "forest" });
    expect(result.current.map((l) => [l.value, l.visible])).toEqual([
      ["mauve", true],
      ["forest", true],
    ]);
    act(() => vi.advanceTimersByTime(20));
    expect(result.current.map((l) => [l.value, l.visible])).toEqual([
      ["mauve", false],
      ["forest", true],
    ]);

    act(() => vi.advanceTimersByTime(480));
    rerender({ world: "amber" });
    expect(result.current.map((l) => l.value)).toEqual(["forest", "amber"]);

    act(() => vi.advanceTimersByTime(1119));
    expect(result.current).toHaveLength(2);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.map((l) => l.value)).toEqual(["amber"]);
  });
});
