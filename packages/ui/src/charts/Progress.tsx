import type { ReactNode } from "react";
import { qmClass } from "../qmClass";
import "./charts.css";

export interface Fill {
  /** 0-1 share of the track to fill. */
  fraction: number;
  empty: boolean;
  full: boolean;
  over: boolean;
}

/** The value clamped into 0…max for drawing, with its marks. A max of 0 or less draws nothing. */
export function fillOf(value: number, max: number): Fill {
  const safeValue = Number.isFinite(value) ? value : 0;
  if (!(max > 0)) return { fraction: 0, empty: true, full: false, over: false };
  const fraction = Math.min(1, Math.max(0, safeValue / max));
  return { fraction, empty: fraction === 0, full: safeValue >= max, over: safeValue > max };
}

function marks(fill: Fill) {
  return {
    "data-empty": fill.empty ? "" : undefined,
    "data-full": fill.full ? "" : undefined,
    "data-over": fill.over ? "" : undefined,
  };
}

export interface ProgressBarProps {
  value: number;
  max?: number;
  label: string;
  valueText?: string;
  size?: "sm" | "md" | "lg";
  className?: string;
}

export function ProgressBar({
  value,
  max = 100,
  label,
  valueText,
  size = "md",
  className,
}: ProgressBarProps) {
  const fill = fillOf(value, max);
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={max}
      aria-valuenow={Math.min(Math.max(value, 0), Math.max(max, 0))}
      aria-valuetext={valueText}
      className={qmClass("progress", `progress--${size}`, className)}
      {...marks(fill)}
    >
      <span className="qm-progress__fill" style={{ transform: `scaleX(${fill.fraction})` }} />
    </div>
  );
}

export interface RingChartProps {
  value: number;
  max?: number;
  label: string;
  valueText?: string;
  size?: number;
  thickness?: number;
  children?: ReactNode;
  className?: string;
}

const ringRadius = 30;
const ringBox = 74;
const circumference = 2 * Math.PI * ringRadius;

export function RingChart({
  value,
  max = 100,
  label,
  valueText,
  size = 74,
  thickness = 7,
  children,
  className,
}: RingChartProps) {
  const fill = fillOf(value, max);
  return (
    <div
      role="img"
      aria-label={valueText ? `${label}: ${valueText}` : label}
      className={qmClass("ring", className)}
      style={{ width: size, height: size }}
      {...marks(fill)}
    >
      <svg viewBox={`0 0 ${ringBox} ${ringBox}`} width={size} height={size} aria-hidden="true">
        <circle
          className="qm-ring__track"
          cx={37}
          cy={37}
          r={ringRadius}
          strokeWidth={thickness}
          fill="none"
        />
        <circle
          className="qm-ring__fill"
          cx={37}
          cy={37}
          r={ringRadius}
          strokeWidth={thickness}
          fill="none"
          strokeLinecap={fill.fraction > 0 ? "round" : "butt"}
          strokeDasharray={`${circumference} ${circumference}`}
          strokeDashoffset={circumference * (1 - fill.fraction)}
          transform="rotate(-90 37 37)"
          opacity={fill.fraction > 0 ? 1 : 0}
        />
      </svg>
      {children && <div className="qm-ring__centre">{children}</div>}
    </div>
  );
}
