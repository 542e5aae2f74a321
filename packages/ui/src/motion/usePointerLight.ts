import { useEffect, type RefObject } from "react";
import { hasFinePointer, prefersReducedMotion } from "./useReducedMotion";

/**
 * While the pointer moves over the element, sets --mx and --my to its position
 * in percent of the element, once per animation frame, and marks the element
 * with data-pointer-light="on".
 */
export function usePointerLight(ref: RefObject<HTMLElement | null>, enabled = true): void {
  useEffect(() => {
    const element = ref.current;
    if (!element || !enabled || !hasFinePointer() || prefersReducedMotion()) return;
    let frame = 0;
    let last: PointerEvent | null = null;
    const draw = () => {
      frame = 0;
      if (!last) return;
      const box = element.getBoundingClientRect();
      const x = box.width > 0 ? ((last.clientX - box.left) / box.width) * 100 : 50;
      const y = box.height > 0 ? ((last.clientY - box.top) / box.height) * 100 : 50;
      element.style.setProperty("--mx", `${x.toFixed(2)}%`);
      element.style.setProperty("--my", `${y.toFixed(2)}%`);
      element.dataset.pointerLight = "on";
    };
    const move = (event: PointerEvent) => {
      last = event;
      if (!frame) frame = requestAnimationFrame(draw);
    };
    const leave = () => {
      last = null;
      element.dataset.pointerLight = "off";
    };
    element.addEventListener("pointermove", move);
    element.addEventListener("pointerleave", leave);
    return () => {
      cancelAnimationFrame(frame);
      element.removeEventListener("pointermove", move);
      element.removeEventListener("pointerleave", leave);
      delete element.dataset.pointerLight;
    };
  }, [ref, enabled]);
}
