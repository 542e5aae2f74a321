import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TodayProvider, useTimeZone, useToday } from "./TodayProvider";
import { createTodayStore } from "./todayStore";

// 23:59:30 on 2026-01-15 in Berlin.
const beforeBerlinMidnight = Date.parse("2026-01-15T22:59:30Z");

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  document.dispatchEvent(new Event("visibilitychange"));
}

beforeEach(() => {
  vi.useFakeTimers({ now: beforeBerlinMidnight });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("today store", () => {
  it("changes at local midnight and tells each subscriber once", () => {
    const store = createTodayStore("Europe/Berlin");
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    expect(store.getToday()).toBe("2026-01-15");

    vi.advanceTimersByTime(29_000);
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1_100);
    expect(store.getToday()).toBe("2026-01-16");
    expect(listener).toHaveBeenCalledTimes(1);

    // The next midnight is a day away; the timer wakes every hour meanwhile.
    vi.advanceTimersByTime(3_600_000);
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("catches up as soon as a page hidden over midnight is shown again", () => {
    const store = createTodayStore("Europe/Berlin");
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    setVisibility("hidden");
    // A hidden tab's timers may not run: move the clock without them.
    vi.setSystemTime(beforeBerlinMidnight + 6 * 3_600_000);
    expect(store.getToday()).toBe("2026-01-15");
    setVisibility("visible");
    expect(store.getToday()).toBe("2026-01-16");
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
  });

  it("checks on focus and online, and stops listening with the last subscriber", () => {
    const store = createTodayStore("Europe/Berlin");
    const first = store.subscribe(() => undefined);
    const second = store.subscribe(() => undefined);
    vi.setSystemTime(beforeBerlinMidnight + 60_000);
    window.dispatchEvent(new Event("focus"));
    expect(store.getToday()).toBe("2026-01-16");

    first();
    second();
    vi.setSystemTime(beforeBerlinMidnight + 86_400_000);
    window.dispatchEvent(new Event("online"));
    expect(store.getToday()).toBe("2026-01-16");
    expect(vi.getTimerCount()).toBe(0);
  });

  it("moves to another day at once when the zone changes", () => {
    const store = createTodayStore("Europe/Berlin");
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    store.setTimeZone("Asia/Tokyo");
    expect(store.getToday()).toBe("2026-01-16");
    expect(store.getTimeZone()).toBe("Asia/Tokyo");
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
  });
});

describe("TodayProvider", () => {
  function Today() {
    return (
      <p>
        {useToday()} {useTimeZone()}
      </p>
    );
  }

  it("shows today in the account's zone and turns over at midnight", () => {
    render(
      <TodayProvider timeZone="Europe/Berlin">
        <Today />
      </TodayProvider>,
    );
    expect(screen.getByText("2026-01-15 Europe/Berlin")).toBeTruthy();
    act(() => {
      vi.advanceTimersByTime(31_000);
    });
    expect(screen.getByText("2026-01-16 Europe/Berlin")).toBeTruthy();
  });

  it("falls back to the device zone for an unknown account zone", () => {
    const device = Intl.DateTimeFormat().resolvedOptions().timeZone;
    render(
      <TodayProvider timeZone="Mars/Olympus_Mons">
        <Today />
      </TodayProvider>,
    );
    expect(screen.getByText(new RegExp(`${device}$`))).toBeTruthy();
  });

  it.each([
    [useToday, "useToday must be used inside <TodayProvider>"],
    [useTimeZone, "useTimeZone must be used inside <TodayProvider>"],
  ])("fails outside the provider: %#", (hook, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(hook)).toThrow(message);
  });
});
