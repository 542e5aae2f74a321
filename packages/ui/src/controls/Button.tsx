import { LoaderCircle } from "lucide-react";
import { Slot } from "radix-ui";
import type { ButtonHTMLAttributes, MouseEvent, ReactNode } from "react";
import { qmClass } from "../qmClass";
import "./controls.css";

export type ButtonVariant = "brand" | "quiet" | "ghost" | "danger";
export type ButtonSize = "sm" | "md" | "lg";

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  loading?: boolean;
  icon?: ReactNode;
  iconEnd?: ReactNode;
  fullWidth?: boolean;
  /** Render the single child (a link) with the button's look instead of a button. */
  asChild?: boolean;
}

export function Button({
  variant = "brand",
  size = "md",
  loading = false,
  icon,
  iconEnd,
  fullWidth = false,
  asChild = false,
  className,
  children,
  onClick,
  type,
  ...rest
}: ButtonProps) {
  const classes = qmClass(
    "button",
    `button--${variant}`,
    `button--${size}`,
    fullWidth && "button--full",
    loading && "button--loading",
    className,
  );
  if (asChild) {
    return (
      <Slot.Root className={classes} {...rest}>
        {children}
      </Slot.Root>
    );
  }
  const handleClick = (event: MouseEvent<HTMLButtonElement>) => {
    // A busy button keeps its place and its width but does nothing.
    if (loading) {
      event.preventDefault();
      return;
    }
    onClick?.(event);
  };
  return (
    <button
      type={type ?? "button"}
      className={classes}
      aria-busy={loading || undefined}
      onClick={handleClick}
      {...rest}
    >
      <span className="qm-button__label">
        {icon && (
          <span className="qm-button__icon" aria-hidden="true">
            {icon}
          </span>
        )}
        <span>{children}</span>
        {iconEnd && (
          <span className="qm-button__icon" aria-hidden="true">
            {iconEnd}
          </span>
        )}
      </span>
      {loading && (
        <span className="qm-button__spinner" aria-hidden="true">
          <LoaderCircle size={18} />
        </span>
      )}
    </button>
  );
}
