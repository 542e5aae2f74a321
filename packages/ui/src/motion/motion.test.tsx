import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cubicBezier, easeInOutQuad } from "./easing";
import { useCountUp } from "./useAnimatedValue";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("easing", () => {
  it.each([
    [[0.25, 0.1, 0.25, 1] as const, 0.5, 0.8024],
    [[0.42, 0, 0.58, 1] as const, 0.5, 0.5],
    [[0.16, 1, 0.3, 1] as const, 0, 0],
    [[0.16, 1, 0.3, 1] as const, 1, 1],
  ])("cubic-bezier%j at %d is %d", (curve, x, y) => {
    expect(cubicBezier(curve)(x)).toBeCloseTo(y, 3);
  });

  it("eases quadratically in and out", () => {
    expect(easeInOutQuad(0.25)).toBeCloseTo(0.125);
    expect(easeInOutQuad(0.5)).toBeCloseTo(0.5);
    expect(easeInOutQuad(0.75)).toBeCloseTo(0.875);
  });
});

describe("useCountUp", () => {
  it("jumps to a value that is not finite on the next frame", () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    const { result, rerender } = renderHook(({ target }) => useCountUp(target), {
      initialProps: { target: 10 },
    });
    rerender({ target: Number.NaN });
    act(() => vi.advanceTimersToNextFrame());
    expect(result.current).toBeNaN();
  });

  it("counts from the start value towards the target and lands on it", () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    const { result } = renderHook(() => useCountUp(100, { from: 0, duration: "quick" }));
    expect(result.current).toBe(0);
    act(() => vi.advanceTimersByTime(100));
    expect(result.current).toBeGreaterThan(0);
    expect(result.current).toBeLessThan(100);
    act(() => vi.advanceTimersByTime(200));
    expect(result.current).toBe(100);
  });
});
