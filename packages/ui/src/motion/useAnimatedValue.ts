import { durations, easings, type DurationToken, type EasingToken } from "@quillmoor/tokens";
import { useMemo } from "react";
import { cubicBezier, easeInOutQuad } from "./easing";
import { useReducedMotion } from "./useReducedMotion";
import { useTween } from "./useTween";

/** Glides to a new value over 1400 ms, quadratic in and out. */
export function useAnimatedValue(target: number): number {
  const reduced = useReducedMotion();
  return useTween(target, 1400, easeInOutQuad, reduced);
}

/** Counts from the previous value (or `from`) to the target with a token duration and easing. */
export function useCountUp(
  target: number,
  options: { duration?: DurationToken; easing?: EasingToken; from?: number } = {},
): number {
  const reduced = useReducedMotion();
  const easingName = options.easing ?? "emphasized";
  const ease = useMemo(() => cubicBezier(easings[easingName]), [easingName]);
  return useTween(target, durations[options.duration ?? "counter"], ease, reduced, options.from);
}
