import type { ReactNode } from "react";
import { qmClass } from "../qmClass";
import "./surfaces.css";

/** The emblem: a four-pointed star with a smaller one at its lower right. */
export function Emblem(props: { size?: number; className?: string }) {
  const size = props.size ?? 28;
  return (
    <svg
      viewBox="0 0 64 64"
      width={size}
      height={size}
      aria-hidden="true"
      className={qmClass("emblem", props.className)}
    >
      <path d="M27.5 8.5C29 20 31 22 44 27.5C31 33 29 35 27.5 46.5C26 35 24 33 11 27.5C24 22 26 20 27.5 8.5Z" />
      <path d="M48 40C48.6 44.4 49.4 45.2 54 47C49.4 48.8 48.6 49.6 48 54C47.4 49.6 46.6 48.8 42 47C46.6 45.2 47.4 44.4 48 40Z" />
    </svg>
  );
}

/** The word mark: emblem, name and an optional tagline. */
export function BrandMark(props: {
  tagline?: ReactNode;
  size?: "sm" | "md" | "lg";
  className?: string;
}) {
  return (
    <span className={qmClass("brand", `brand--${props.size ?? "md"}`, props.className)}>
      <Emblem className="qm-brand__emblem" />
      <span className="qm-brand__text">
        <span className="qm-brand__name">Quillmoor</span>
        {props.tagline && <span className="qm-brand__tagline">{props.tagline}</span>}
      </span>
    </span>
  );
}
