import { hasFinePointer, prefersReducedMotion } from "@quillmoor/ui";
import { useEffect, type RefObject } from "react";

/** Maps a pointer coordinate to −1 … 1 across the window, three decimals. */
export function parallaxValue(position: number, extent: number): string {
  if (extent <= 0) return "0.000";
  const value = Math.min(1, Math.max(-1, (position / extent) * 2 - 1));
  return value.toFixed(3);
}

/** Sets --px and --py on the element from the pointer, once per animation frame. */
export function useParallax(ref: RefObject<HTMLElement | null>, enabled = true): void {
  useEffect(() => {
    const element = ref.current;
    if (!element || !enabled || !hasFinePointer() || prefersReducedMotion()) return;
    let frame = 0;
    let x = 0;
    let y = 0;
    const draw = () => {
      frame = 0;
      element.style.setProperty("--px", parallaxValue(x, window.innerWidth));
      element.style.setProperty("--py", parallaxValue(y, window.innerHeight));
    };
    const move = (event: PointerEvent) => {
      x = event.clientX;
      y = event.clientY;
      if (!frame) frame = requestAnimationFrame(draw);
    };
    window.addEventListener("pointermove", move, { passive: true });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("pointermove", move);
    };
  }, [ref, enabled]);
}
