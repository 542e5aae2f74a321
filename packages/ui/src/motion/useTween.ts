import { useEffect, useRef, useState } from "react";

/**
 * Moves a number from its previous value to the target over `duration` ms with
 * the given easing, one step per animation frame. `jump` lands at once (on
 * the next frame), as reduced motion asks.
 */
export function useTween(
  target: number,
  duration: number,
  ease: (t: number) => number,
  jump: boolean,
  from?: number,
): number {
  const [shown, setShown] = useState(from ?? target);
  const shownRef = useRef(shown);
  useEffect(() => {
    const start = shownRef.current;
    let frame = 0;
    const set = (value: number) => {
      shownRef.current = value;
      setShown(value);
    };
    if (jump || !Number.isFinite(target) || !Number.isFinite(start) || start === target) {
      frame = requestAnimationFrame(() => set(target));
      return () => cancelAnimationFrame(frame);
    }
    const began = performance.now();
    const step = (now: number) => {
      const t = Math.min(1, Math.max(0, (now - began) / duration));
      set(start + (target - start) * ease(t));
      if (t < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target, duration, ease, jump]);
  return shown;
}
