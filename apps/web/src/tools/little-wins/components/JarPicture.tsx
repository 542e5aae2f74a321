// The jar drawn in a colour world, its stars lying where the layout put them
// and kept inside the glass. The newest star, when it was just saved, falls
// in at sixty frames a second; the page's jar also breathes and twinkles.
import { durations, type World } from "@quillmoor/tokens";
import { qmClass, useReducedMotion } from "@quillmoor/ui";
import { useEffect, useId, useMemo, useState } from "react";
import { useCrossFade } from "../../../appearance/crossFade";
import { useTheme } from "../../../appearance/ThemeProvider";
import { cachedLayout, type Star, type StarPlace } from "../model/layout";
import {
  glassBody,
  jarLooks,
  starClip,
  starEdge,
  starOutline,
  twinkleDelaySeconds,
  twinkles,
} from "./jarArt";
import type { JarLook } from "./jarArt";

export const fallFrameMs = 1000 / 60;

export interface JarPictureProps {
  /** The ids of the jar's notes, in the order they went in. */
  ids: readonly string[];
  /** The jar's accessible name. */
  label: string;
  /** Another world than the current one. */
  world?: World;
  /** The note just saved: when it is the newest, its star falls in. */
  fallId?: string | null;
  /** The breathing glow, the twinkles and the drifting petals. */
  ambient?: boolean;
  /** The jar lights up: it has just been filled. */
  lit?: boolean;
  className?: string;
}

/** Which step of a fall of `steps` steps to draw; `steps` once it is over. */
function useFallStep(steps: number, key: string | null): number {
  const [step, setStep] = useState(steps);
  const [playing, setPlaying] = useState<string | null>(null);
  if (key !== null && key !== playing) {
    setPlaying(key);
    setStep(0);
  }
  useEffect(() => {
    if (key === null || steps === 0) return;
    let frame = 0;
    const began = performance.now();
    const tick = (now: number) => {
      const next = Math.min(steps, Math.floor((now - began) / fallFrameMs));
      setStep(next);
      if (next < steps) frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [key, steps]);
  return key === null ? steps : step;
}

export function JarPicture(props: JarPictureProps) {
  const { ids, label, fallId = null, ambient = false, lit = false } = props;
  const { worldFor } = useTheme();
  const layers = useCrossFade(worldFor(props.world), durations.world);
  const reduced = useReducedMotion();
  const joined = ids.join("|");
  // The joined ids name the layout; the list itself may be a new array each render.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const layout = useMemo(() => cachedLayout(ids), [joined]);
  const newest = layout.stars.at(-1)?.id ?? null;
  const falls = !reduced && fallId !== null && fallId === newest && layout.fall.length > 1;
  const step = useFallStep(layout.fall.length, falls ? `${fallId}:${layout.stars.length}` : null);
  const places = falls && step < layout.fall.length ? layout.fall[step] : undefined;
  const clip = useId().replace(/:/g, "");

  const world = layers.at(-1)?.value ?? "mauve";
  return (
    <div className={qmClass("wins-jar-frame", props.className)}>
      <svg
        className="qm-wins-jar"
        viewBox="0 0 1024 1536"
        role="img"
        aria-label={label}
        data-lit={lit ? "true" : undefined}
        data-falling={places ? "true" : undefined}
      >
        <defs>
          <clipPath id={`${clip}-glass`}>
            <rect
              x={starClip.x}
              y={starClip.y}
              width={starClip.width}
              height={starClip.height}
              rx={starClip.radius}
            />
          </clipPath>
        </defs>
        {layers.map((layer) => (
          <g
            key={layer.key}
            className="qm-wins-jar__layer"
            style={{ opacity: layer.visible ? 1 : 0 }}
            aria-hidden="true"
          >
            <JarScene
              world={layer.value}
              look={jarLooks[layer.value]}
              stars={layout.stars}
              places={places}
              clipId={`${clip}-glass`}
              lit={lit}
            />
          </g>
        ))}
      </svg>
      {ambient && !reduced ? <AmbientLife look={jarLooks[world]} /> : null}
    </div>
  );
}

function JarScene(props: {
  world: World;
  look: JarLook;
  stars: readonly Star[];
  places: readonly StarPlace[] | undefined;
  clipId: string;
  lit: boolean;
}) {
  const { look } = props;
  return (
    <>
      <ellipse cx="580" cy="1312" rx="330" ry="34" fill="#000" opacity="0.32" />
      <path d={glassBody} fill={look.glass} fillOpacity="0.12" />
      {props.lit ? (
        <rect
          className="qm-wins-jar__lit"
          x="310"
          y="380"
          width="540"
          height="910"
          rx="80"
          fill={look.glow}
        />
      ) : null}
      <g clipPath={`url(#${props.clipId})`}>
        {props.stars.map((star, index) => (
          <StarShape key={star.id} star={star} place={props.places?.[index] ?? star} look={look} />
        ))}
      </g>
      <path d={glassBody} fill="none" stroke={look.edge} strokeOpacity="0.55" strokeWidth="8" />
      <path
        d="M342 430 Q334 760 346 1180"
        stroke={look.shine}
        strokeOpacity="0.35"
        strokeWidth="18"
        strokeLinecap="round"
        fill="none"
      />
      <path
        d="M380 440 Q374 560 378 640"
        stroke={look.shine}
        strokeOpacity="0.25"
        strokeWidth="8"
        strokeLinecap="round"
        fill="none"
      />
      <path
        d="M812 980 Q820 1100 800 1230"
        stroke={look.shine}
        strokeOpacity="0.18"
        strokeWidth="10"
        strokeLinecap="round"
        fill="none"
      />
      <Lid world={props.world} look={look} />
    </>
  );
}

function StarShape({ star, place, look }: { star: Star; place: StarPlace; look: JarLook }) {
  const tones = look.stars[star.column % look.stars.length] ?? look.stars[0];
  const scale = (star.radius * 2.45) / 100;
  const outline = starOutline(star.kind, star.column);
  return (
    <g
      transform={`translate(${place.x.toFixed(1)} ${place.y.toFixed(1)}) rotate(${place.angle.toFixed(1)}) scale(${scale.toFixed(3)}) translate(-50 -50)`}
    >
      <path
        d={outline}
        fill={tones?.[0]}
        stroke={tones?.[2]}
        strokeWidth={starEdge(star.column)}
        strokeLinejoin="round"
      />
      <path
        d={outline}
        fill={tones?.[1]}
        opacity="0.55"
        transform="translate(50 50) scale(0.5) translate(-56 -60)"
      />
    </g>
  );
}

/** Each world closes its jar its own way. */
function Lid({ world, look }: { world: World; look: JarLook }) {
  const rim = (
    <rect
      x="292"
      y="340"
      width="576"
      height="44"
      rx="20"
      fill={look.edge}
      fillOpacity="0.4"
      stroke={look.edge}
      strokeOpacity="0.7"
      strokeWidth="6"
    />
  );
  switch (world) {
    case "mauve":
      // A cloth cover tied with a ribbon and a bow.
      return (
        <g>
          {rim}
          <path
            d="M270 346 Q580 200 890 346 Q900 380 872 392 Q580 350 288 392 Q260 380 270 346 Z"
            fill={look.lid}
          />
          <path d="M300 372 Q580 334 860 372" stroke={look.lidShade} strokeWidth="10" fill="none" />
          <path d="M296 386 Q580 352 864 386" stroke={look.tie} strokeWidth="16" fill="none" />
          <path d="M640 372 Q700 310 730 352 Q706 392 640 372 Z" fill={look.tie} />
          <path d="M640 372 Q586 318 560 360 Q586 396 640 372 Z" fill={look.tie} />
          <path
            d="M640 374 Q660 430 688 462 M640 374 Q628 436 604 470"
            stroke={look.tie}
            strokeWidth="10"
            fill="none"
            strokeLinecap="round"
          />
          <circle cx="640" cy="372" r="14" fill={look.lidShade} />
        </g>
      );
    case "forest":
      // A cork stopper with a sprig of leaves.
      return (
        <g>
          {rim}
          <path
            d="M360 250 L800 250 Q816 250 812 268 L792 350 L368 350 L348 268 Q344 250 360 250 Z"
            fill={look.lid}
          />
          <path d="M372 300 L788 300" stroke={look.lidShade} strokeWidth="6" opacity="0.6" />
          {[410, 480, 560, 640, 720].map((x) => (
            <circle
              key={x}
              cx={x}
              cy={275 + (x % 3) * 12}
              r="5"
              fill={look.lidShade}
              opacity="0.7"
            />
          ))}
          <path
            d="M700 254 Q740 170 800 140"
            stroke={look.tie}
            strokeWidth="8"
            fill="none"
            strokeLinecap="round"
          />
          <path d="M740 196 Q790 170 800 200 Q760 224 740 196 Z" fill={look.tie} />
          <path d="M722 220 Q690 170 716 150 Q744 190 722 220 Z" fill={look.tie} />
          <path d="M772 160 Q808 118 836 132 Q812 172 772 160 Z" fill={look.tie} />
        </g>
      );
    case "amber":
      // A ridged metal lid with a twine bow.
      return (
        <g>
          {rim}
          <rect x="286" y="268" width="588" height="84" rx="18" fill={look.lid} />
          {Array.from({ length: 14 }, (_, i) => (
            <rect
              key={i}
              x={306 + i * 40}
              y="276"
              width="14"
              height="68"
              rx="6"
              fill={look.lidShade}
              opacity="0.45"
            />
          ))}
          <rect x="286" y="268" width="588" height="18" rx="9" fill={look.edge} opacity="0.45" />
          <path d="M296 378 Q580 396 864 378" stroke={look.tie} strokeWidth="9" fill="none" />
          <path
            d="M470 386 Q430 430 446 470 M470 386 Q500 438 486 476"
            stroke={look.tie}
            strokeWidth="7"
            fill="none"
            strokeLinecap="round"
          />
        </g>
      );
    case "pearl":
      // A glass lid with a round knob and a string of pearls.
      return (
        <g>
          {rim}
          <path
            d="M300 344 Q580 240 860 344 Z"
            fill={look.lid}
            fillOpacity="0.7"
            stroke={look.edge}
            strokeWidth="6"
          />
          <circle cx="580" cy="252" r="34" fill={look.lid} stroke={look.edge} strokeWidth="6" />
          <circle cx="570" cy="242" r="10" fill={look.shine} opacity="0.8" />
          {Array.from({ length: 15 }, (_, i) => (
            <circle
              key={i}
              cx={306 + i * 39}
              cy={392 + Math.sin(i / 2.4) * 6}
              r="11"
              fill={look.tie}
              stroke={look.lidShade}
              strokeWidth="3"
            />
          ))}
        </g>
      );
    case "quill":
      // A dark lid, a paper tag on a cord and a feather tucked behind it.
      return (
        <g>
          {rim}
          <rect x="292" y="274" width="576" height="76" rx="22" fill={look.lid} />
          <rect x="292" y="274" width="576" height="14" rx="7" fill={look.lidShade} />
          <path d="M760 300 Q860 120 930 70 Q900 170 800 300 Z" fill={look.edge} opacity="0.85" />
          <path d="M780 300 Q860 170 928 74" stroke={look.lidShade} strokeWidth="4" fill="none" />
          <path d="M330 380 Q300 430 318 470" stroke={look.tie} strokeWidth="5" fill="none" />
          <path d="M288 470 L350 470 L360 540 L278 540 Z" fill={look.edge} opacity="0.9" />
          <circle cx="319" cy="486" r="6" fill={look.lid} />
        </g>
      );
  }
}

/** Placed in the picture's space, in percent of its width and height. */
const at = (x: number, y: number) => ({
  left: `${(x / 1024) * 100}%`,
  top: `${(y / 1536) * 100}%`,
});

// Drawn over the picture as their own small layers, so that breathing and
// twinkling never make the browser paint the jar and its stars again.
function AmbientLife({ look }: { look: JarLook }) {
  return (
    <div className="qm-wins-jar__ambient" aria-hidden="true">
      <span
        className="qm-wins-jar__breath"
        style={{
          ...at(320, 330),
          width: `${(520 / 1024) * 100}%`,
          height: `${(140 / 1536) * 100}%`,
          background: `radial-gradient(closest-side, ${look.glow}, transparent)`,
        }}
      />
      {twinkles.map((twinkle, index) => (
        <svg
          key={`${twinkle.x}-${twinkle.y}`}
          className="qm-wins-jar__twinkle"
          viewBox="0 0 100 100"
          style={{
            ...at(twinkle.x - twinkle.size, twinkle.y - twinkle.size),
            width: `${((twinkle.size * 2) / 1024) * 100}%`,
            animationDelay: `${index * twinkleDelaySeconds}s`,
          }}
        >
          <path d={starOutline(1, 1)} fill={look.shine} />
        </svg>
      ))}
      <span
        className="qm-wins-jar__petal qm-wins-jar__petal--one"
        style={{ ...at(240, 290), background: look.petal }}
      />
      <span
        className="qm-wins-jar__petal qm-wins-jar__petal--two"
        style={{ ...at(890, 510), background: look.petal }}
      />
    </div>
  );
}
