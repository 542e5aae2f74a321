import {
  budgetPlannerScenes,
  candleScenes,
  durations,
  type CandleScene,
  type World,
} from "@quillmoor/tokens";
import { hasFinePointer, qmClass, useReducedMotion } from "@quillmoor/ui";
import { useEffect, useRef, useSyncExternalStore, type CSSProperties, type ReactNode } from "react";
import { useBackground } from "../appearance/background";
import { useCrossFade, type FadeLayer } from "../appearance/crossFade";
import { useTheme } from "../appearance/ThemeProvider";
import { createCandleScene, type ScenePosition } from "./candleScene";
import {
  ambientPicture,
  budgetHeroPictures,
  heroPicture,
  libraryPicture,
  seedlingPicture,
} from "./pictures";
import { useStillAtmosphere } from "./motion";
import { useParallax } from "./useParallax";
import "./atmosphere.css";

/** Older layers sit above the new one and fade away over it. */
function layerStyle<T>(
  layer: FadeLayer<T>,
  index: number,
  count: number,
  extra?: CSSProperties,
): CSSProperties {
  return { ...extra, zIndex: count - index, opacity: layer.visible ? 1 : 0 };
}

function FadeStack<T>(props: {
  layers: Array<FadeLayer<T>>;
  className: string;
  render: (value: T) => ReactNode;
}) {
  return (
    <>
      {props.layers.map((layer, i) => (
        <div
          key={layer.key}
          className={qmClass("fade-layer", props.className)}
          style={layerStyle(layer, i, props.layers.length)}
        >
          {props.render(layer.value)}
        </div>
      ))}
    </>
  );
}

const petals: Array<{ left: string; fall: number; offset: number; size?: [number, number] }> = [
  { left: "12%", fall: 26, offset: -4 },
  { left: "34%", fall: 31, offset: -17, size: [10, 7] },
  { left: "58%", fall: 24, offset: -9 },
  { left: "76%", fall: 34, offset: -22, size: [11, 8] },
  { left: "91%", fall: 28, offset: -2, size: [9, 6] },
  { left: "47%", fall: 38, offset: -30 },
];

/** Drifting light, soft blobs and, when asked, falling petals behind a full page. */
export function AmbientBackdrop(props: { world?: World; petals?: boolean }) {
  const { worldFor } = useTheme();
  const layers = useCrossFade(worldFor(props.world), durations.ambient);
  const reduced = useReducedMotion();
  const still = useStillAtmosphere();
  const ref = useRef<HTMLDivElement>(null);
  useParallax(ref, !still);
  return (
    <div ref={ref} className={qmClass("ambient", still && "ambient--still")} aria-hidden="true">
      <div className="qm-ambient__far">
        <FadeStack
          layers={layers}
          className="qm-ambient__picture"
          render={(world) => <img src={ambientPicture(world)} alt="" decoding="async" />}
        />
      </div>
      {!reduced && <div className="qm-ambient__drift" />}
      {!reduced && (
        <div className="qm-ambient__near">
          <span className="qm-ambient__blob qm-ambient__blob--one" />
          <span className="qm-ambient__blob qm-ambient__blob--two" />
        </div>
      )}
      {props.petals && !still && (
        <div className="qm-ambient__petals">
          {petals.map((petal) => (
            <span
              key={petal.left}
              className="qm-petal"
              style={{
                left: petal.left,
                width: petal.size?.[0] ?? 14,
                height: petal.size?.[1] ?? 10,
                animationDuration: `${petal.fall}s`,
                animationDelay: `${petal.offset}s`,
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
}

/** Flickering candle light over a picture, fitted like the picture. */
export function CandleLight(props: {
  scene: CandleScene;
  position?: ScenePosition;
  strength?: number;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const still = useStillAtmosphere();
  const { scene, strength } = props;
  const x = props.position?.x ?? 0.5;
  const y = props.position?.y ?? 0.5;
  useEffect(() => {
    if (!ref.current) return;
    return createCandleScene(ref.current, scene, {
      position: { x, y },
      strength,
      reducedMotion: still,
    });
  }, [scene, x, y, strength, still]);
  return <div ref={ref} className="qm-candle-light" aria-hidden="true" />;
}

const heroAnchor: ScenePosition = { x: 1, y: 0.5 };

interface HeroSceneProps {
  world?: World;
  candles?: boolean;
  drift?: boolean;
  /** The budget planner's own pictures instead of the world's. */
  budgetScene?: 0 | 1;
  className?: string;
  children?: ReactNode;
}

/** The world's hero picture with its candles, under a shade that keeps text readable. */
export function HeroScene({
  world,
  candles = true,
  drift = true,
  budgetScene,
  className,
  children,
}: HeroSceneProps) {
  const { worldFor } = useTheme();
  const still = useStillAtmosphere();
  const layers = useCrossFade(worldFor(world), durations.ambient);
  const pictureOf = (w: World) =>
    budgetScene === undefined ? heroPicture(w) : budgetHeroPictures[budgetScene];
  const sceneOf = (w: World) =>
    budgetScene === undefined ? candleScenes[w] : budgetPlannerScenes[budgetScene];
  return (
    <section className={qmClass("hero", className)}>
      <div className="qm-hero__art" aria-hidden="true">
        <FadeStack
          layers={layers}
          className="qm-hero__layer"
          render={(w) => (
            <div className={qmClass("hero__drift", drift && !still && "hero__drift--on")}>
              <img className="qm-hero__picture" src={pictureOf(w)} alt="" decoding="async" />
              {candles && <CandleLight scene={sceneOf(w)} position={heroAnchor} />}
            </div>
          )}
        />
        <div className="qm-hero__shade" />
      </div>
      <div className="qm-hero__content">{children}</div>
    </section>
  );
}

/** The world's seedling, swaying over a soft glow. */
export function Seedling(props: { world?: World; size?: number }) {
  const { worldFor } = useTheme();
  const layers = useCrossFade(worldFor(props.world), durations.ambient);
  const still = useStillAtmosphere();
  const size = props.size ?? 168;
  return (
    <div
      className={qmClass("seedling", still && "seedling--still")}
      style={{ width: size, height: size }}
      aria-hidden="true"
    >
      <span className="qm-seedling__glow" />
      <FadeStack
        layers={layers}
        className="qm-seedling__layer"
        render={(w) => <img className="qm-seedling__picture" src={seedlingPicture(w)} alt="" />}
      />
    </div>
  );
}

/** The library scene of the background setting behind a tool page. */
export function ToolBackdrop() {
  const background = useBackground();
  const layers = useCrossFade(background, durations.ambient);
  return (
    <div className="qm-tool-backdrop" data-background={background} aria-hidden="true">
      <FadeStack
        layers={layers}
        className="qm-tool-backdrop__layer"
        render={(b) => (
          <img src={libraryPicture(b === "charcoal" ? "pearl" : b)} alt="" decoding="async" />
        )}
      />
      <div className="qm-tool-backdrop__veil" />
    </div>
  );
}

/** A world's library scene as the ground of a card. */
export function CardScene(props: { world?: World; position?: string }) {
  const { worldFor } = useTheme();
  return (
    <div className="qm-card-scene" aria-hidden="true">
      <img
        src={libraryPicture(worldFor(props.world))}
        alt=""
        style={{ objectPosition: props.position ?? "18% 34%" }}
      />
      <div className="qm-card-scene__veil" />
    </div>
  );
}

function subscribeFinePointer(onChange: () => void): () => void {
  const list = window.matchMedia?.("(pointer: fine)");
  list?.addEventListener("change", onChange);
  return () => list?.removeEventListener("change", onChange);
}

/** A soft light that follows the pointer in the quill world. */
export function LanternCursor() {
  const { world } = useTheme();
  const reduced = useReducedMotion();
  const fine = useSyncExternalStore(subscribeFinePointer, hasFinePointer, () => false);
  const ref = useRef<HTMLDivElement>(null);
  const active = world === "quill" && !reduced && fine;
  useEffect(() => {
    const lantern = ref.current;
    if (!active || !lantern) return;
    let frame = 0;
    let x = 0;
    let y = 0;
    const draw = () => {
      frame = 0;
      lantern.style.transform = `translate3d(${x}px, ${y}px, 0)`;
      lantern.dataset.lit = "on";
    };
    const move = (event: PointerEvent) => {
      x = event.clientX;
      y = event.clientY;
      if (!frame) frame = requestAnimationFrame(draw);
    };
    const out = () => {
      cancelAnimationFrame(frame);
      frame = 0;
      lantern.dataset.lit = "off";
    };
    window.addEventListener("pointermove", move, { passive: true });
    document.documentElement.addEventListener("pointerleave", out);
    window.addEventListener("blur", out);
    return () => {
      out();
      window.removeEventListener("pointermove", move);
      document.documentElement.removeEventListener("pointerleave", out);
      window.removeEventListener("blur", out);
    };
  }, [active]);
  if (!active) return null;
  return <div ref={ref} className="qm-lantern" data-lit="off" aria-hidden="true" />;
}

export function Vignette() {
  return <div className="qm-vignette" aria-hidden="true" />;
}

/** Rises into place after the items before it. */
export function Entrance(props: { index?: number; className?: string; children: ReactNode }) {
  return (
    <div
      className={qmClass("rise", props.className)}
      style={{ "--qm-rise-index": props.index ?? 0 } as CSSProperties}
    >
      {props.children}
    </div>
  );
}
