import { durations, easings } from "@quillmoor/tokens";
import { AnimatePresence, motion } from "motion/react";
import type { ReactNode } from "react";
import { useReducedMotion } from "./useReducedMotion";

export interface AppearProps {
  show: boolean;
  /** Changing the id replaces the content with a fresh entrance. */
  id?: string;
  children: ReactNode;
  className?: string;
}

/** Enters from 8 px below out of a light blur, leaves 4 px upwards. */
export function Appear({ show, id = "appear", children, className }: AppearProps) {
  const reduced = useReducedMotion();
  return (
    <AnimatePresence initial={false} mode="popLayout">
      {show && (
        <motion.div
          key={id}
          className={className}
          initial={reduced ? { opacity: 0 } : { opacity: 0, y: 8, filter: "blur(4px)" }}
          animate={{
            opacity: 1,
            y: 0,
            filter: "blur(0px)",
            transition: { duration: durations.enter / 1000, ease: [...easings.emphasized] },
          }}
          exit={{
            opacity: 0,
            y: reduced ? 0 : -4,
            transition: { duration: durations.exit / 1000, ease: [...easings.exit] },
          }}
        >
          {children}
        </motion.div>
      )}
    </AnimatePresence>
  );
}
