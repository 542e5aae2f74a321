import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "../appearance/ThemeProvider";
import { LanternCursor } from "./Atmosphere";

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
