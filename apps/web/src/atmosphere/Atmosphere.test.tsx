import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "../appearance/ThemeProvider";
import { AmbientBackdrop, LanternCursor } from "./Atmosphere";
import { atmosphereMotionKey, parseAtmosphereMotion } from "./motion";

function system(settings: { finePointer: boolean; reducedMotion: boolean }) {
  vi.stubGlobal("matchMedia", (query: string) => ({
    matches:
      (query === "(pointer: fine)" && settings.finePointer) ||
      (query === "(prefers-reduced-motion: reduce)" && settings.reducedMotion),
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("LanternCursor", () => {
  it.each([
    ["quill", true, false, true],
    ["mauve", true, false, false],
    ["quill", false, false, false],
    ["quill", true, true, false],
  ])(
    "in %s with fine pointer %s and reduced motion %s is shown: %s",
    (world, finePointer, reducedMotion, shown) => {
      system({ finePointer, reducedMotion });
      const { container } = render(
        <ThemeProvider account={{ theme: world }}>
          <LanternCursor />
        </ThemeProvider>,
      );
      expect(container.querySelector(".qm-lantern") !== null).toBe(shown);
    },
  );
});

describe("the backdrop's motion", () => {
  it.each([
    ["1", true, true],
    ["0", false, false],
    [null, false, true],
    [null, true, false],
    ["yes", true, false],
  ] as const)("stored %s with software drawing %s moves: %s", (stored, software, moves) => {
    expect(parseAtmosphereMotion(stored, software)).toBe(moves);
  });

  it.each([
    ["0", true],
    ["1", false],
  ])("with the choice %s holds still: %s, petals only when moving", (stored, still) => {
    system({ finePointer: true, reducedMotion: false });
    localStorage.setItem(atmosphereMotionKey, stored);
    const { container } = render(
      <ThemeProvider account={{ theme: "amber" }}>
        <AmbientBackdrop petals />
      </ThemeProvider>,
    );
    expect(container.querySelector(".qm-ambient--still") !== null).toBe(still);
    expect(container.querySelector(".qm-ambient__drift") !== null).toBe(true);
    expect(container.querySelectorAll(".qm-petal").length > 0).toBe(!still);
    localStorage.removeItem(atmosphereMotionKey);
  });
});
