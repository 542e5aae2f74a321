// The chrome every floating window shares: a bar with the title (or, bare,
// three buttons over the content), dragging and a resize grip.
import { Minus, Pin, PinOff, X } from "lucide-react";
import { useState, type PointerEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { desktop } from "../shell";
import "./float.css";

const interactive = "button, input, select, textarea, a, label, [role='button'], [role='option']";

/** Pointer down on a drag region (not on a control inside it) moves the window. */
function startDrag(event: PointerEvent<HTMLElement>): void {
  if (event.button !== 0 || !desktop) return;
  const target = event.target as Element | null;
  if (target?.closest(interactive)) return;
  event.preventDefault();
  void desktop.windows.startDragging().catch(() => undefined);
}

const closeWindow = () => void desktop?.windows.close().catch(() => undefined);

function FrameButtons(props: { onClose: () => void }) {
  const { t } = useTranslation("common");
  const [onTop, setOnTop] = useState(true);
  const toggleTop = () => {
    const next = !onTop;
    setOnTop(next);
    void desktop?.windows.setAlwaysOnTop(next).catch(() => undefined);
  };
  return (
    <div className="qm-float__buttons">
      <button
        type="button"
        className="qm-float__button"
        aria-label={t("float.minimise")}
        title={t("float.minimise")}
        onClick={() => void desktop?.windows.minimize().catch(() => undefined)}
      >
        <Minus size={14} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="qm-float__button"
        aria-pressed={onTop}
        aria-label={onTop ? t("float.stopOnTop") : t("float.keepOnTop")}
        title={onTop ? t("float.stopOnTop") : t("float.keepOnTop")}
        onClick={toggleTop}
      >
        {onTop ? <Pin size={14} aria-hidden="true" /> : <PinOff size={14} aria-hidden="true" />}
      </button>
      <button
        type="button"
        className="qm-float__button"
        aria-label={t("float.close")}
        title={t("float.close")}
        onClick={props.onClose}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

export interface FloatFrameProps {
  title: string;
  /** Buttons over the content, the whole window a drag region. */
  bare?: boolean;
  /** What the close button does; a page with work in flight closes once it is done. */
  onClose?: () => void;
  children?: ReactNode;
}

export function FloatFrame({
  title,
  bare = false,
  onClose = closeWindow,
  children,
}: FloatFrameProps) {
  return (
    <div className="qm-float" data-bare={bare ? "true" : undefined}>
      {bare ? (
        <FrameButtons onClose={onClose} />
      ) : (
        <header className="qm-float__bar" onPointerDown={startDrag}>
          <h1 className="qm-float__title">{title}</h1>
          <FrameButtons onClose={onClose} />
        </header>
      )}
      <div className="qm-float__body" onPointerDown={bare ? startDrag : undefined}>
        {children}
      </div>
      <div
        className="qm-float__grip"
        aria-hidden="true"
        onPointerDown={(event) => {
          if (event.button !== 0) return;
          event.preventDefault();
          void desktop?.windows.startResizeDragging("SouthEast").catch(() => undefined);
        }}
      />
    </div>
  );
}

/** A centred message in a window without its usual content: draggable, with a close button. */
export function FloatMessage(props: { children: ReactNode }) {
  const { t } = useTranslation("common");
  return (
    <div className="qm-float qm-float--message" onPointerDown={startDrag}>
      <button
        type="button"
        className="qm-float__button qm-float__message-close"
        aria-label={t("float.close")}
        title={t("float.close")}
        onClick={closeWindow}
      >
        <X size={14} aria-hidden="true" />
      </button>
      <div className="qm-float__message">{props.children}</div>
    </div>
  );
}

export function FloatSpinner() {
  const { t } = useTranslation("common");
  return (
    <div className="qm-float qm-float--message">
      <span className="qm-float__spinner" role="status" aria-label={t("float.loading")} />
    </div>
  );
}
