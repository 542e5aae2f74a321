import { warmWhiteRgb, type CandleScene } from "@quillmoor/tokens";
import { prefersReducedMotion } from "@quillmoor/ui";
import { candleSeed, flicker, sway } from "./noise";

export interface ScenePosition {
  x: number;
  y: number;
}

export interface SceneFit {
  scale: number;
  offsetX: number;
  offsetY: number;
  /** Per candle: drawn, or hidden because its point lies near or beyond an edge. */
  visible: boolean[];
}

/** A candle this close to an edge would show half a glow; it is hidden instead. */
export const edgeMarginPx = 4;

/** Covers the container with the scene, anchored at `position` (0-1 on each axis). */
export function fitScene(
  width: number,
  height: number,
  scene: CandleScene,
  position: ScenePosition = { x: 0.5, y: 0.5 },
): SceneFit {
  const scale = Math.max(width / scene.width, height / scene.height);
  const offsetX = (width - scene.width * scale) * position.x;
  const offsetY = (height - scene.height * scale) * position.y;
  const visible = scene.candles.map((candle) => {
    const x = offsetX + candle.x * scale;
    const y = offsetY + candle.y * scale;
    return (
      x >= edgeMarginPx &&
      y >= edgeMarginPx &&
      width - x >= edgeMarginPx &&
      height - y >= edgeMarginPx
    );
  });
  return { scale, offsetX, offsetY, visible };
}

export interface CandleSceneOptions {
  position?: ScenePosition;
  strength?: number;
  reducedMotion?: boolean;
}

interface CandleNodes {
  pool: HTMLElement;
  core: HTMLElement;
  flame: HTMLElement | null;
  power: number;
  seed: number;
}

function round(element: HTMLElement, left: number, top: number, width: number, height: number) {
  Object.assign(element.style, {
    position: "absolute",
    left: `${left}px`,
    top: `${top}px`,
    width: `${width}px`,
    height: `${height}px`,
    borderRadius: "50%",
    mixBlendMode: "screen",
    pointerEvents: "none",
    willChange: "opacity, transform",
  });
}

/**
 * Lays flickering candle light over a picture in `container`. Returns a
 * function that stops everything and removes the layer.
 */
export function createCandleScene(
  container: HTMLElement,
  scene: CandleScene,
  options: CandleSceneOptions = {},
): () => void {
  const position = options.position ?? { x: 0.5, y: 0.5 };
  const strength = options.strength ?? 1;
  const reduced = options.reducedMotion ?? prefersReducedMotion();
  const light = scene.light.join(", ");
  const doc = container.ownerDocument;

  const layer = doc.createElement("div");
  layer.className = "qm-candle-layer";
  layer.setAttribute("aria-hidden", "true");
  Object.assign(layer.style, {
    position: "absolute",
    left: "0",
    top: "0",
    width: `${scene.width}px`,
    height: `${scene.height}px`,
    transformOrigin: "0 0",
    pointerEvents: "none",
  });

  const candles: CandleNodes[] = scene.candles.map((candle, index) => {
    const pool = doc.createElement("div");
    round(pool, candle.x - candle.pool / 2, candle.y - candle.pool / 2, candle.pool, candle.pool);
    pool.style.background = `radial-gradient(circle, rgba(${light}, 0.55) 0%, rgba(${light}, 0.2) 32%, rgba(${light}, 0.06) 55%, transparent 72%)`;

    const core = doc.createElement("div");
    round(
      core,
      candle.x - candle.core / 2,
      candle.y - 0.07 * candle.core - candle.core / 2,
      candle.core,
      candle.core,
    );
    core.style.background = `radial-gradient(circle, rgba(${warmWhiteRgb}, 0.95) 0%, rgba(${light}, 0.55) 28%, rgba(${light}, 0.15) 55%, transparent 72%)`;

    let flame: HTMLElement | null = null;
    if (candle.flame) {
      flame = doc.createElement("div");
      const { width, height } = candle.flame;
      round(flame, candle.x - width / 2, candle.y - height, width, height);
      flame.style.borderRadius = "50% 50% 50% 50% / 62% 62% 38% 38%";
      flame.style.transformOrigin = "50% 100%";
      flame.style.background = `radial-gradient(ellipse at 50% 70%, rgba(${warmWhiteRgb}, 0.98) 0%, rgba(${light}, 0.85) 45%, rgba(${light}, 0) 100%)`;
    }
    layer.append(pool, core, ...(flame ? [flame] : []));
    return { pool, core, flame, power: candle.power, seed: candleSeed(index) };
  });
  container.append(layer);

  let visible: boolean[] = candles.map(() => true);
  const fit = () => {
    const result = fitScene(container.clientWidth, container.clientHeight, scene, position);
    layer.style.transform = `translate(${result.offsetX}px, ${result.offsetY}px) scale(${result.scale})`;
    visible = result.visible;
    candles.forEach((candle, i) => {
      const display = visible[i] ? "" : "none";
      candle.pool.style.display = display;
      candle.core.style.display = display;
      if (candle.flame) candle.flame.style.display = display;
    });
  };

  const draw = (t: number | null) => {
    candles.forEach((candle, i) => {
      if (!visible[i]) return;
      const n = t === null ? 0.6 : flicker(t, candle.seed);
      candle.pool.style.opacity = String(Math.min(1, (0.36 + 0.5 * n) * candle.power * strength));
      candle.core.style.opacity = String(Math.min(1, (0.45 + 0.5 * n) * candle.power * strength));
      if (t !== null) candle.core.style.transform = `scale(${0.9 + 0.22 * n})`;
      if (candle.flame) {
        candle.flame.style.opacity = String(Math.min(1, 0.55 + 0.4 * n));
        if (t !== null) {
          const lean = sway(t, candle.seed) * 14;
          candle.flame.style.transform = `rotate(${lean}deg) scaleY(${0.82 + 0.32 * n}) scaleX(${1 - 0.12 * n})`;
        }
      }
    });
  };

  fit();
  const resize =
    typeof ResizeObserver === "undefined"
      ? null
      : new ResizeObserver(() => {
          fit();
          if (reduced) draw(null);
        });
  resize?.observe(container);

  if (reduced) {
    draw(null);
    return () => {
      resize?.disconnect();
      layer.remove();
    };
  }

  const start = performance.now();
  let frame = 0;
  let onScreen = typeof IntersectionObserver === "undefined";
  const step = (now: number) => {
    draw(((now - start) / 1000) % 3600);
    frame = requestAnimationFrame(step);
  };
  const update = () => {
    const shouldRun = onScreen && doc.visibilityState === "visible";
    if (shouldRun && !frame) frame = requestAnimationFrame(step);
    if (!shouldRun && frame) {
      cancelAnimationFrame(frame);
      frame = 0;
    }
  };
  const intersection =
    typeof IntersectionObserver === "undefined"
      ? null
      : new IntersectionObserver((entries) => {
          onScreen = entries.some((entry) => entry.isIntersecting);
          update();
        });
  intersection?.observe(container);
  doc.addEventListener("visibilitychange", update);
  draw(0);
  update();

  return () => {
    cancelAnimationFrame(frame);
    frame = 0;
    intersection?.disconnect();
    resize?.disconnect();
    doc.removeEventListener("visibilitychange", update);
    layer.remove();
  };
}
