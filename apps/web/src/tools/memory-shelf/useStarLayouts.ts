import { useEffect, useState } from "react";
import type { Star } from "../little-wins/model/layout";
import { askStars, knownStars } from "./starLayouts";

/**
 * The stars of every jar that has any, as they arrive: the glass shows at
 * once, and each jar fills when its layout is ready.
 */
export function useStarLayouts(
  jars: ReadonlyMap<string, readonly string[]>,
): ReadonlyMap<string, readonly Star[]> {
  const [, arrived] = useState(0);
  useEffect(() => {
    // Jars that fill within one frame are drawn together.
    let frame = 0;
    const redraw = () => {
      if (frame === 0)
        frame = requestAnimationFrame(() => {
          frame = 0;
          arrived((n) => n + 1);
        });
    };
    const stops = [...jars.values()]
      .filter((ids) => ids.length > 0 && !knownStars(ids))
      .map((ids) => askStars(ids, redraw));
    return () => {
      cancelAnimationFrame(frame);
      stops.forEach((stop) => stop());
    };
  }, [jars]);

  const stars = new Map<string, readonly Star[]>();
  for (const [jarId, ids] of jars) {
    const laid = ids.length > 0 ? knownStars(ids) : undefined;
    if (laid) stars.set(jarId, laid);
  }
  return stars;
}
