import { useRef, type CSSProperties, type HTMLAttributes, type ReactNode } from "react";
import { usePointerLight } from "../motion/usePointerLight";
import { qmClass } from "../qmClass";
import "./surfaces.css";

export interface CardProps extends HTMLAttributes<HTMLDivElement> {
  padding?: "none" | "compact" | "default" | "roomy";
  /** Raise on hover and carry the pointer light. */
  lift?: boolean;
  /** Rise in on entrance; a number staggers it by its place in a list. */
  rise?: boolean | number;
  viewTransitionName?: string;
}

export function Card({
  padding = "roomy",
  lift = false,
  rise = false,
  viewTransitionName,
  className,
  style,
  children,
  ...rest
}: CardProps) {
  const ref = useRef<HTMLDivElement>(null);
  usePointerLight(ref, lift);
  const index = typeof rise === "number" ? rise : 0;
  const cardStyle: CSSProperties & Record<string, string | number> = {
    ...style,
    ...(rise !== false ? { "--qm-rise-index": index } : {}),
    ...(viewTransitionName ? { viewTransitionName } : {}),
  };
  return (
    <div
      ref={ref}
      className={qmClass(
        "card",
        "glass",
        `card--pad-${padding}`,
        lift && "card--lift",
        rise !== false && "rise",
        className,
      )}
      style={cardStyle}
      {...rest}
    >
      {lift && <span className="qm-card__light" aria-hidden="true" />}
      {children}
    </div>
  );
}

export interface CardHeadingProps {
  title: ReactNode;
  eyebrow?: ReactNode;
  action?: ReactNode;
  level?: 1 | 2 | 3 | 4 | 5 | 6;
  id?: string;
}

export function CardHeading({ title, eyebrow, action, level = 2, id }: CardHeadingProps) {
  const Heading = `h${level}` as const;
  return (
    <div className="qm-card-heading">
      <div className="qm-card-heading__text">
        {eyebrow && <p className="qm-eyebrow">{eyebrow}</p>}
        <Heading id={id} className="qm-card-heading__title">
          {title}
        </Heading>
      </div>
      {action && <div className="qm-card-heading__action">{action}</div>}
    </div>
  );
}

export interface SettingsSectionProps {
  title: ReactNode;
  description?: ReactNode;
  index?: number;
  tone?: "default" | "danger";
  children?: ReactNode;
}

export function SettingsSection({
  title,
  description,
  index,
  tone = "default",
  children,
}: SettingsSectionProps) {
  return (
    <Card
      rise={index ?? 0}
      className={qmClass("settings-section", tone === "danger" && "settings-section--danger")}
    >
      <CardHeading title={title} />
      {description && <p className="qm-settings-section__description">{description}</p>}
      <div className="qm-settings-section__body">{children}</div>
    </Card>
  );
}
