import { CircleCheck, Info, TriangleAlert } from "lucide-react";
import type { CSSProperties, ReactNode } from "react";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import "./feedback.css";

type HeadingLevel = 1 | 2 | 3 | 4 | 5 | 6;

export interface NoticeProps {
  tone?: "info" | "attention" | "danger";
  icon?: ReactNode;
  action?: ReactNode;
  children: ReactNode;
  className?: string;
}

export function Notice({ tone = "info", icon, action, children, className }: NoticeProps) {
  const defaultIcon = tone === "info" ? <Info size={18} /> : <TriangleAlert size={18} />;
  return (
    <div className={qmClass("notice", "glass", `notice--${tone}`, className)}>
      <span className="qm-notice__icon" aria-hidden="true">
        {icon ?? defaultIcon}
      </span>
      <div className="qm-notice__message">{children}</div>
      {action && <div className="qm-notice__action">{action}</div>}
    </div>
  );
}

export interface FormAlertProps {
  tone?: "error" | "success";
  children: ReactNode;
}

/** An error is announced at once; a success politely. */
export function FormAlert({ tone = "error", children }: FormAlertProps) {
  return (
    <div
      role={tone === "error" ? "alert" : "status"}
      className={qmClass("form-alert", `form-alert--${tone}`)}
    >
      <span aria-hidden="true" className="qm-form-alert__icon">
        {tone === "error" ? <TriangleAlert size={16} /> : <CircleCheck size={16} />}
      </span>
      <span>{children}</span>
    </div>
  );
}

export interface ErrorStateProps {
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  /** A code the person can quote to support. */
  reference?: string;
  compact?: boolean;
  level?: HeadingLevel;
}

export function ErrorState({
  title,
  description,
  action,
  reference,
  compact = false,
  level = 2,
}: ErrorStateProps) {
  const Heading = `h${level}` as const;
  return (
    <div role="alert" className={qmClass("error-state", compact && "error-state--compact")}>
      <span className="qm-error-state__icon" aria-hidden="true">
        <TriangleAlert size={compact ? 20 : 28} />
      </span>
      <Heading className="qm-error-state__title">{title}</Heading>
      {description && <p className="qm-error-state__description">{description}</p>}
      {reference && <code className="qm-error-state__reference">{reference}</code>}
      {action && <div className="qm-error-state__action">{action}</div>}
    </div>
  );
}

export interface EmptyStateProps {
  title: ReactNode;
  description?: ReactNode;
  illustration?: ReactNode;
  eyebrow?: ReactNode;
  actions?: ReactNode;
  level?: HeadingLevel;
}

export function EmptyState({
  title,
  description,
  illustration,
  eyebrow,
  actions,
  level = 2,
}: EmptyStateProps) {
  const Heading = `h${level}` as const;
  return (
    <div className="qm-empty-state">
      {illustration && <div className="qm-empty-state__illustration">{illustration}</div>}
      {eyebrow && <p className="qm-eyebrow">{eyebrow}</p>}
      <Heading className="qm-empty-state__title">{title}</Heading>
      {description && <p className="qm-empty-state__description">{description}</p>}
      {actions && <div className="qm-empty-state__actions">{actions}</div>}
    </div>
  );
}

/** A busy, polite live region for content that is still on its way. */
export function StatusRegion(props: { label?: string; children?: ReactNode; className?: string }) {
  const strings = useInterfaceStrings();
  const label = props.label ?? strings.loading;
  return (
    <div
      role="status"
      aria-live="polite"
      aria-busy="true"
      aria-label={label}
      className={qmClass("status-region", props.className)}
    >
      {props.children ?? <span className="qm-visually-hidden">{label}</span>}
    </div>
  );
}

/** A shimmering placeholder that takes the size of its container or its style. */
export function Skeleton(props: { className?: string; style?: CSSProperties }) {
  return (
    <span aria-hidden="true" className={qmClass("skeleton", props.className)} style={props.style} />
  );
}

export function SkipLink() {
  const strings = useInterfaceStrings();
  return (
    <a
      className="qm-skip-link"
      href="#main"
      onClick={(event) => {
        const main = document.getElementById("main");
        if (!main) return;
        event.preventDefault();
        // The target takes the focus so the next Tab continues inside the content.
        if (!main.hasAttribute("tabindex")) main.setAttribute("tabindex", "-1");
        main.focus();
      }}
    >
      {strings.skipToContent}
    </a>
  );
}
