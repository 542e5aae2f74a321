import { createContext, useContext, useEffect, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import "./surfaces.css";

const SlotContext = createContext<{
  element: HTMLElement | null;
  setElement: (element: HTMLElement | null) => void;
} | null>(null);

/** Wraps the signed-in frame so page headers can reach the top bar's action slot. */
export function TopBarSlotProvider(props: { children: ReactNode }) {
  const [element, setElement] = useState<HTMLElement | null>(null);
  return (
    <SlotContext.Provider value={{ element, setElement }}>{props.children}</SlotContext.Provider>
  );
}

/** The place in the top bar where the current page puts its actions. */
export function TopBarActionSlot(props: { className?: string }) {
  const slot = useContext(SlotContext);
  return <div ref={slot?.setElement} className={props.className ?? "qm-top-bar-slot"} />;
}

export function documentTitle(pageTitle?: string): string {
  return pageTitle ? `${pageTitle} · Quillmoor` : "Quillmoor";
}

export interface PageHeaderProps {
  /** Plain text: it also becomes the document title. */
  title: string;
  description?: ReactNode;
  actions?: ReactNode;
}

export function PageHeader({ title, description, actions }: PageHeaderProps) {
  const slot = useContext(SlotContext);
  useEffect(() => {
    document.title = documentTitle(title);
  }, [title]);
  const target = slot?.element ?? null;
  return (
    <header className="qm-page-header">
      <h1 className="qm-visually-hidden">{title}</h1>
      {description && <p className="qm-page-header__description">{description}</p>}
      {actions &&
        (target ? (
          createPortal(<div className="qm-page-header__actions">{actions}</div>, target)
        ) : (
          <div className="qm-page-header__actions">{actions}</div>
        ))}
    </header>
  );
}
