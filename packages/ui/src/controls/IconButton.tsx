import type { ButtonHTMLAttributes, ReactNode } from "react";
import { qmClass } from "../qmClass";
import { Tooltip } from "../overlays/Tooltip";
import "./controls.css";

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children"> {
  /** Accessible name, and the tooltip unless `tooltip` is false. */
  label: string;
  icon: ReactNode;
  size?: "sm" | "md" | "lg";
  variant?: "glass" | "plain";
  /** A glowing dot, for "something new here". */
  indicator?: boolean;
  tooltip?: boolean;
}

export function IconButton({
  label,
  icon,
  size = "md",
  variant = "glass",
  indicator = false,
  tooltip = true,
  className,
  type,
  ...rest
}: IconButtonProps) {
  const button = (
    <button
      type={type ?? "button"}
      aria-label={label}
      className={qmClass(
        "icon-button",
        `icon-button--${size}`,
        `icon-button--${variant}`,
        className,
      )}
      {...rest}
    >
      <span aria-hidden="true" className="qm-icon-button__icon">
        {icon}
      </span>
      {indicator && <span className="qm-icon-button__indicator" aria-hidden="true" />}
    </button>
  );
  return tooltip ? <Tooltip content={label}>{button}</Tooltip> : button;
}
