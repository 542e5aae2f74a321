import { useLayoutEffect, useState, type RefObject } from "react";
import { prefersReducedMotion } from "./useReducedMotion";

export interface IndicatorBox {
  left: number;
  width: number;
}

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowX;
    if ((overflow === "auto" || overflow === "scroll") && node.scrollWidth > node.clientWidth) {
      return node;
    }
  }
  return null;
}

const revealMargin = 24;

/**
 * Measures the active item for a pill that slides beneath it. Re-measures on
 * resize and when data-state, aria-current or aria-selected change inside the
 * container, and scrolls a hidden active item into view.
 */
export function useSlidingIndicator(
  containerRef: RefObject<HTMLElement | null>,
  activeSelector: string,
): IndicatorBox | null {
  const [box, setBox] = useState<IndicatorBox | null>(null);
  useLayoutEffect(() => {
    const container = containerRef.current;
    if (!container) return;
    const measure = () => {
      const active = container.querySelector<HTMLElement>(activeSelector);
      if (!active) {
        setBox(null);
        return;
      }
      const next = { left: active.offsetLeft, width: active.offsetWidth };
      setBox((prev) =>
        prev && prev.left === next.left && prev.width === next.width ? prev : next,
      );
      const scroller = scrollingAncestor(active);
      if (scroller) {
        const item = active.getBoundingClientRect();
        const view = scroller.getBoundingClientRect();
        const behavior: ScrollBehavior = prefersReducedMotion() ? "auto" : "smooth";
        if (item.left < view.left + revealMargin) {
          scroller.scrollBy({ left: item.left - view.left - revealMargin, behavior });
        } else if (item.right > view.right - revealMargin) {
          scroller.scrollBy({ left: item.right - view.right + revealMargin, behavior });
        }
      }
    };
    measure();
    const resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resize?.observe(container);
    const mutations = new MutationObserver(measure);
    mutations.observe(container, {
      subtree: true,
      attributes: true,
      attributeFilter: ["data-state", "aria-current", "aria-selected"],
    });
    return () => {
      resize?.disconnect();
      mutations.disconnect();
    };
  }, [containerRef, activeSelector]);
  return box;
}
