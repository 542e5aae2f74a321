// The urn of the current colour world, with its ash standing as high as the
// counts say.
import { useId } from "react";
import { useTheme } from "../../../appearance/ThemeProvider";
import { ashTop, urnHeight, urnLooks } from "./urnArt";

export function UrnPicture(props: { ashPercent: number; label: string }) {
  const { world } = useTheme();
  const look = urnLooks[world];
  const clip = useId();
  const surface = ashTop(look, props.ashPercent);
  return (
    <svg
      className="qm-burn-urn-picture"
      data-world={world}
      viewBox={`0 0 200 ${urnHeight}`}
      role="img"
      aria-label={props.label}
    >
      <defs>
        <clipPath id={clip}>
          <path d={look.inside} />
        </clipPath>
      </defs>
      {look.foot ? <path d={look.foot} fill={look.shade} /> : null}
      <path d={look.outline} fill={look.body} stroke={look.shade} strokeWidth={2} />
      <path d={look.inside} fill={look.hollow} opacity={0.55} />
      <rect
        className="qm-burn-urn-ash"
        clipPath={`url(#${clip})`}
        x="20"
        width="160"
        y={surface}
        height={look.bottom - surface + 4}
        fill={look.ash}
      />
      {look.marks.map((mark, index) => (
        <path
          key={index}
          d={mark.d}
          fill={mark.fill ?? "none"}
          stroke={mark.fill ? "none" : look.line}
          strokeWidth={mark.width}
          strokeLinecap="round"
          opacity={mark.opacity}
        />
      ))}
      <path d={look.rimPath} fill={look.rim} stroke={look.shade} strokeWidth={1.5} />
    </svg>
  );
}
