import { Tooltip as RadixTooltip } from "radix-ui";
import { useEffect, useRef, useState, type ReactElement, type ReactNode } from "react";
import "./overlays.css";

const openDelayMs = 400;
/** Moving on from one tooltip to the next opens the next sooner. */
const nextOpenDelayMs = 250;
const nextWindowMs = 600;
let lastClosedAt = Number.NEGATIVE_INFINITY;
let openCount = 0;

export interface TooltipProps {
  content: ReactNode;
  side?: "top" | "right" | "bottom" | "left";
  children: ReactElement;
}

export function Tooltip({ content, side = "bottom", children }: TooltipProps) {
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const show = (now: boolean) => {
    clearTimeout(timer.current);
    const moving = openCount > 0 || performance.now() - lastClosedAt < nextWindowMs;
    const delay = now ? 0 : moving ? nextOpenDelayMs : openDelayMs;
    timer.current = setTimeout(() => setOpen(true), delay);
  };
  const hide = () => {
    clearTimeout(timer.current);
    setOpen(false);
  };
  useEffect(() => {
    if (!open) return;
    openCount += 1;
    return () => {
      openCount -= 1;
      lastClosedAt = performance.now();
    };
  }, [open]);
  useEffect(() => () => clearTimeout(timer.current), []);

  return (
    <RadixTooltip.Provider delayDuration={openDelayMs} skipDelayDuration={0}>
      <RadixTooltip.Root open={open} onOpenChange={(next) => (next ? undefined : hide())}>
        <RadixTooltip.Trigger
          asChild
          onPointerEnter={(event) => {
            if (event.pointerType === "mouse" || event.pointerType === "pen") show(false);
          }}
          onPointerLeave={hide}
          onFocus={(event) => {
            if (event.currentTarget.matches(":focus-visible")) show(true);
          }}
          onBlur={hide}
          onPointerDown={hide}
        >
          {children}
        </RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content
            side={side}
            sideOffset={8}
            collisionPadding={12}
            className="qm-tooltip"
          >
            {content}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}
