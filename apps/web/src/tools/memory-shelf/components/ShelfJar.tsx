// One jar standing on a board: the glass in the world's colours, its stars
// clipped to the inside, a ribbon once it is closed, and its name below.
// Drawn in the jar pictures' 1024 × 1536 space, cut to the jar itself.
import { memo, useId } from "react";
import type { Star, StarKind } from "../../little-wins/model/layout";

/** Unit outlines of the three kinds of star, outer radius 1. */
function starOutline(points: number, inner: number): string {
  const corners = Array.from({ length: points * 2 }, (_, i) => {
    const radius = i % 2 === 0 ? 1 : inner;
    const angle = (Math.PI * i) / points - Math.PI / 2;
    return `${(Math.cos(angle) * radius).toFixed(3)} ${(Math.sin(angle) * radius).toFixed(3)}`;
  });
  return `M ${corners.join(" L ")} Z`;
}

const outlines: Record<StarKind, string> = {
  0: starOutline(5, 0.48),
  1: starOutline(5, 0.64),
  2: starOutline(4, 0.34),
};

/** Six colourings per kind, from the world's own tones. */
const fills = [
  "var(--qm-accent-bright)",
  "var(--qm-accent-light)",
  "var(--qm-prestige-gold-highlight)",
  "var(--qm-prestige-gold)",
  "var(--qm-journey-label)",
  "var(--qm-accent-mid)",
] as const;

export interface ShelfJarProps {
  jarId: string;
  name: string;
  stars: readonly Star[] | undefined;
  closed: boolean;
  /** "Open {name}". */
  label: string;
  /** Where it stands in the case, in percent: its centre and its foot. */
  left: number;
  bottom: number;
  tour?: boolean;
  onOpen: (jarId: string) => void;
}

export const ShelfJar = memo(function ShelfJar(props: ShelfJarProps) {
  const clip = useId();
  return (
    <button
      type="button"
      className="qm-shelf-jar"
      style={{ left: `${props.left}%`, bottom: `${props.bottom}%` }}
      aria-label={props.label}
      data-tour={props.tour ? "jar" : undefined}
      data-closed={props.closed ? "yes" : "no"}
      onClick={() => props.onOpen(props.jarId)}
    >
      <svg className="qm-shelf-jar__picture" viewBox="300 250 560 1012" aria-hidden="true">
        <defs>
          <clipPath id={clip}>
            <rect x="330" y="360" width="500" height="890" rx="60" />
          </clipPath>
        </defs>
        <ellipse className="qm-shelf-jar__shadow" cx="580" cy="1252" rx="250" ry="12" />
        <rect className="qm-shelf-jar__glass" x="330" y="360" width="500" height="890" rx="60" />
        <g clipPath={`url(#${clip})`}>
          {props.stars?.map((star) => (
            <path
              key={star.id}
              className="qm-shelf-jar__star"
              d={outlines[star.kind]}
              fill={fills[star.column] ?? fills[0]}
              transform={`translate(${star.x.toFixed(1)} ${star.y.toFixed(1)}) rotate(${star.angle.toFixed(1)}) scale(${(star.radius * 1.225).toFixed(2)})`}
            />
          ))}
        </g>
        <rect className="qm-shelf-jar__shine" x="362" y="420" width="26" height="700" rx="13" />
        <rect className="qm-shelf-jar__neck" x="372" y="318" width="416" height="56" rx="20" />
        <rect className="qm-shelf-jar__lid" x="392" y="262" width="376" height="62" rx="16" />
        {props.closed && (
          <path
            className="qm-shelf-jar__ribbon"
            d="M 372 346 L 788 346 M 580 346 q -70 -60 -96 10 q 40 30 96 -10 q 70 -60 96 10 q -40 30 -96 -10"
          />
        )}
      </svg>
      <span className="qm-shelf-jar__name">{props.name}</span>
    </button>
  );
});
