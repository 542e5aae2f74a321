import { useReducedMotion } from "@quillmoor/ui";
import type { CSSProperties } from "react";
import { useMemo } from "react";
import { ToolBackdrop } from "../../../atmosphere/Atmosphere";
import { flakes } from "../model/look";

/** The background's scene behind the page, frosted in the winter edition, with its snow. */
export function GiftBackdrop(props: { winter: boolean; snow: boolean }) {
  const reduced = useReducedMotion();
  const all = useMemo(() => flakes(), []);
  return (
    <div className="qm-gifts-backdrop" data-winter={props.winter ? "on" : "off"} aria-hidden="true">
      <ToolBackdrop />
      {props.winter && <div className="qm-gifts-backdrop__frost" />}
      {props.winter && props.snow && !reduced && (
        <div className="qm-gifts-snow">
          {all.map((f, i) => (
            <span
              key={i}
              className="qm-gifts-snow__flake"
              style={
                {
                  left: `${f.left}%`,
                  width: f.size,
                  height: f.size,
                  animationDuration: `${f.duration}s`,
                  animationDelay: `${f.delay}s`,
                  "--qm-gifts-drift": `${f.drift}px`,
                } as CSSProperties
              }
            />
          ))}
        </div>
      )}
    </div>
  );
}
