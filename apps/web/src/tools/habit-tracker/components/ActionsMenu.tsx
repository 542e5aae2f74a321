import { MoreHorizontal } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { menuWidth, placeMenu, type MenuPlacement } from "../model/flags";

export interface MenuItem {
  label: string;
  run: () => void;
  tone?: "danger";
  separatorBefore?: boolean;
}

/** A small menu beside its button; Escape and a press outside close it. */
export function ActionsMenu(props: {
  label: string;
  items: readonly MenuItem[];
  /** The product tour's mark, on the first row's menu. */
  tour?: string;
}) {
  const [open, setOpen] = useState(false);
  const [place, setPlace] = useState<MenuPlacement | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    const rect = button.current.getBoundingClientRect();
    const height = menu.current?.getBoundingClientRect().height ?? 0;
    setPlace(placeMenu(rect, height, { width: window.innerWidth, height: window.innerHeight }));
    menu.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus();
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        setOpen(false);
        button.current?.focus();
      }
    };
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("pointerdown", onPress);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("pointerdown", onPress);
    };
  }, [open]);

  const moveFocus = (event: React.KeyboardEvent) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    event.preventDefault();
    const items = [...(menu.current?.querySelectorAll<HTMLElement>("[role=menuitem]") ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next = (at + (event.key === "ArrowDown" ? 1 : -1) + items.length) % items.length;
    items[next]?.focus();
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        className="qm-ht-icon-button"
        aria-label={props.label}
        aria-haspopup="menu"
        data-tour={props.tour}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <MoreHorizontal size={16} aria-hidden="true" />
      </button>
      {open &&
        createPortal(
          <div
            ref={menu}
            role="menu"
            aria-label={props.label}
            className="qm-ht-menu"
            data-side={place?.side}
            style={{
              width: menuWidth,
              top: place?.top ?? -9999,
              left: place?.left ?? -9999,
            }}
            onKeyDown={moveFocus}
          >
            {props.items.map((item) => (
              <div key={item.label}>
                {item.separatorBefore && <hr className="qm-ht-menu__separator" />}
                <button
                  type="button"
                  role="menuitem"
                  className="qm-ht-menu__item"
                  data-tone={item.tone}
                  onClick={() => {
                    setOpen(false);
                    item.run();
                  }}
                >
                  {item.label}
                </button>
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
