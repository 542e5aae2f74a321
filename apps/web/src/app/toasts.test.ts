import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToastStore, toastDuration } from "./toasts";

describe("toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("drops quiet successes and infos unless worth saying or actionable", () => {
    const store = createToastStore();
    const dropped = store.show({ title: "Saved", tone: "success" });
    expect(dropped).toMatch(/^toast-\d+$/);
    store.show({ title: "Note" });
    expect(store.getSnapshot()).toHaveLength(0);
    store.show({ title: "Saved", tone: "success", worthSaying: true });
    store.show({ title: "Undo?", action: { label: "Undo", altText: "Undo it", run: () => {} } });
    expect(store.getSnapshot().map((t) => t.title)).toEqual(["Saved", "Undo?"]);
  });

  it("keeps the newest four and replaces by id", () => {
    const store = createToastStore();
    for (const n of [1, 2, 3, 4, 5]) store.show({ title: `E${n}`, tone: "error" });
    expect(store.getSnapshot().map((t) => t.title)).toEqual(["E2", "E3", "E4", "E5"]);
    store.show({ id: "toast-3", title: "again", tone: "error" });
    expect(store.getSnapshot().map((t) => t.title)).toEqual(["E2", "E4", "E5", "again"]);
  });

  it("closes when the time is up and removes 250 ms later", () => {
    const store = createToastStore();
    const id = store.show({ title: "Oops", tone: "error", duration: 20_000 });
    vi.advanceTimersByTime(7999);
    expect(store.getSnapshot()[0]?.open).toBe(true);
    vi.advanceTimersByTime(1);
    expect(store.getSnapshot()[0]?.open).toBe(false);
    vi.advanceTimersByTime(249);
    expect(store.getSnapshot()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(store.getSnapshot()).toHaveLength(0);
    store.show({ id, title: "Stays", tone: "attention", duration: Infinity });
    vi.advanceTimersByTime(60_000);
    expect(store.getSnapshot()[0]?.open).toBe(true);
    store.dismiss(id);
    vi.advanceTimersByTime(250);
    expect(store.getSnapshot()).toHaveLength(0);
  });

  it.each([
    ["error", undefined, 8000],
    ["error", 3000, 3000],
    ["attention", 9000, 5000],
    ["info", undefined, 5000],
    ["error", Infinity, Infinity],
  ] as const)("a %s toast asking %s ms lasts %s ms", (tone, requested, expected) => {
    expect(toastDuration(tone, requested)).toBe(expected);
  });
});
