import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { AppearanceSettings } from "./AppearanceSettings";
import { readBackground, resetBackgroundCache } from "./background";
import { ThemeProvider } from "./ThemeProvider";
import { WorldPickerPanel } from "./WorldPicker";

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});
beforeEach(() => {
  localStorage.clear();
  resetBackgroundCache();
});
afterEach(() => cleanup());

describe("AppearanceSettings", () => {
  it("saves a chosen world and text size to the account and keeps blur on the device", () => {
    const onSave = vi.fn();
    render(
      <ThemeProvider account={{ theme: "amber", font_scale: 110 }}>
        <AppearanceSettings onSave={onSave} />
      </ThemeProvider>,
    );
    expect(document.title).toBe("Appearance · Quillmoor");
    expect(screen.getByRole("radio", { name: "Amber" }).getAttribute("aria-checked")).toBe("true");
    act(() => screen.getByRole("radio", { name: "Forest" }).click());
    expect(onSave).toHaveBeenLastCalledWith({ theme: "forest" });
    expect(screen.getByRole("radio", { name: "Large" }).getAttribute("aria-checked")).toBe("true");
    act(() => screen.getByRole("radio", { name: "Larger" }).click());
    expect(onSave).toHaveBeenLastCalledWith({ font_scale: 125 });
    fireEvent.click(screen.getByRole("switch", { name: "Glass blur" }));
    expect(document.documentElement.dataset.blur).toBe("off");
    expect(localStorage.getItem("qm.blur")).toBe("off");
  });
});

describe("WorldPickerPanel", () => {
  it("marks the current world, saves a new one and keeps a background on this device", () => {
    const onSaveWorld = vi.fn();
    render(
      <ThemeProvider account={{ theme: "pearl" }}>
        <WorldPickerPanel onSaveWorld={onSaveWorld} />
      </ThemeProvider>,
    );
    expect(screen.getByRole("button", { name: "Use Pearl" }).getAttribute("aria-pressed")).toBe(
      "true",
    );
    fireEvent.click(screen.getByRole("button", { name: "Use Quill" }));
    expect(onSaveWorld).toHaveBeenCalledWith("quill");
    fireEvent.click(screen.getByRole("button", { name: "Use Forest background" }));
    expect(readBackground()).toBe("forest");
    expect(localStorage.getItem("qm.background")).toBe("forest");
    expect(
      screen.getByRole("button", { name: "Use Forest background" }).getAttribute("aria-pressed"),
    ).toBe("true");
    expect(
      screen.getByRole("button", { name: "Use Charcoal background" }).getAttribute("aria-pressed"),
    ).toBe("false");
  });
});
