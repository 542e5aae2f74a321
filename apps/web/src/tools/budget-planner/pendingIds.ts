// Ids of rows whose write waits in the outbox; their rows show "Waiting to
// sync". The set empties once the outbox has nothing pending.
export interface PendingIds {
  add: (ids: readonly string[]) => void;
  clear: () => void;
  has: (id: string | null | undefined) => boolean;
  subscribe: (listener: () => void) => () => void;
  getSnapshot: () => ReadonlySet<string>;
}

export function createPendingIds(): PendingIds {
  let ids: ReadonlySet<string> = new Set();
  const listeners = new Set<() => void>();
  const emit = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    add(more) {
      if (more.length === 0) return;
      ids = new Set([...ids, ...more]);
      emit();
    },
    clear() {
      if (ids.size === 0) return;
      ids = new Set();
      emit();
    },
    has: (id) => id != null && ids.has(id),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    getSnapshot: () => ids,
  };
}
