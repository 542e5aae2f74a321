// A page-wide signal for moments worth a small celebration: a month grown
// complete, a habit that settled in. Whoever cares (the companion) listens.

export interface Celebration {
  /** Who raised it, for listeners that react differently. */
  source: string;
}

type Listener = (celebration: Celebration) => void;

const listeners = new Set<Listener>();

export function onCelebrate(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function celebrate(source: string): void {
  for (const listener of [...listeners]) {
    try {
      listener({ source });
    } catch {
      // One listener's fault must not silence the others.
    }
  }
}
