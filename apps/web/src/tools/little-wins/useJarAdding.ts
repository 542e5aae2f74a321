// Adding through the jar, as the page, the widget and the floating jar do it:
// the saved note's star falls, and the note that fills the jar lights it at
// once and opens the full-jar dialog 1.6 seconds later.
import { useEffect, useState } from "react";
import { jarCapacity } from "./model/types";
import type { WinsCollection } from "./model/types";

export const fullJarDelayMs = 1600;

export interface JarAdding {
  /** The note saved last from here, and the jar it went into. */
  saved: { id: string; jarId: string } | null;
  onSaved: (id: string, jarId: string) => void;
  /** The jar that was just filled. */
  litJarId: string | null;
  fullOpen: boolean;
  setFullOpen: (open: boolean) => void;
}

export function useJarAdding(wins: WinsCollection | undefined): JarAdding {
  const [saved, setSaved] = useState<JarAdding["saved"]>(null);
  const [fullOpen, setFullOpen] = useState(false);
  // The jar the saved note filled: it lights at once, and its dialog follows.
  const memory = saved && wins?.memories.find((candidate) => candidate.id === saved.id);
  const filled = memory
    ? wins?.jars.find((candidate) => candidate.id === memory.jar_id)
    : undefined;
  const litJarId = filled && filled.count >= jarCapacity ? filled.id : null;

  useEffect(() => {
    if (litJarId === null) return;
    const timer = window.setTimeout(() => setFullOpen(true), fullJarDelayMs);
    return () => window.clearTimeout(timer);
  }, [litJarId, saved?.id]);

  return {
    saved,
    onSaved: (id, jarId) => setSaved({ id, jarId }),
    litJarId,
    fullOpen,
    setFullOpen,
  };
}
