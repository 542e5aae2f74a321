// The snowfall of the winter edition: where each flake sits, how large it
// is, how long it falls and how far it drifts.

export const flakeCount = 42;

export interface Flake {
  /** Percent across. */
  left: number;
  /** Pixels. */
  size: number;
  /** Seconds for one fall. */
  duration: number;
  /** Seconds; negative, so the snow is already falling when the page opens. */
  delay: number;
  /** Pixels sideways over one fall. */
  drift: number;
}

export function flake(i: number): Flake {
  return {
    left: (37 * i) % 100,
    size: 2 + ((7 * i) % 4),
    duration: 18 + ((11 * i) % 14),
    delay: -((13 * i) % 30),
    drift: ((i % 5) - 2) * 12,
  };
}

export function flakes(): Flake[] {
  return Array.from({ length: flakeCount }, (_, i) => flake(i));
}
