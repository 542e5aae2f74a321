// The urn's counts and what a queued burning or scattering does to them,
// the way the service will do it. Nothing of a burnt text is ever part of it.
export interface Urn {
  released: number;
  last_released_at: string | null;
  in_urn: number;
  capacity?: number;
  scattered: number;
  last_scattered_at: string | null;
}

export const defaultCapacity = 30;

export const capacityOf = (urn: Pick<Urn, "capacity">): number =>
  urn.capacity && urn.capacity > 0 ? urn.capacity : defaultCapacity;

/** One more thing let go: the urn fills to its capacity and then stays full. */
export function burnt(urn: Urn, at: string): Urn {
  return {
    ...urn,
    released: urn.released + 1,
    last_released_at: at,
    in_urn: Math.min(capacityOf(urn), urn.in_urn + 1),
  };
}

export function scattered(urn: Urn, at: string): Urn {
  return { ...urn, in_urn: 0, scattered: urn.scattered + 1, last_scattered_at: at };
}

export const isFull = (urn: Urn): boolean => urn.in_urn >= capacityOf(urn);

/** How high the ash stands, in percent of the urn picture's height. */
export const ashHeight = (urn: Urn): number =>
  (Math.min(urn.in_urn, capacityOf(urn)) / capacityOf(urn)) * 30;
