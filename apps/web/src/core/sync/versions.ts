/** The newest `updated_at` (ms) this device has seen per row id, from its own writes and pulls. */
export interface KnownVersions {
  note(id: string, updatedAt: string): void;
  /** Notes every object with a text `id` and `updated_at`, down to three levels below the value. */
  scan(value: unknown): void;
  isKnown(row: unknown): boolean;
  forgetOlderThan(time: number): void;
  clear(): void;
  readonly size: number;
}

const scanDepth = 3;

export function createKnownVersions(): KnownVersions {
  const versions = new Map<string, number>();

  function note(id: string, updatedAt: string): void {
    const time = Date.parse(updatedAt);
    if (Number.isNaN(time)) return;
    const known = versions.get(id);
    if (known === undefined || time >= known) versions.set(id, time);
  }

  function scan(value: unknown, level = 0): void {
    if (value === null || typeof value !== "object" || level > scanDepth) return;
    if (Array.isArray(value)) {
      for (const item of value) scan(item, level + 1);
      return;
    }
    const record = value as Record<string, unknown>;
    if (typeof record.id === "string" && typeof record.updated_at === "string") {
      note(record.id, record.updated_at);
    }
    for (const member of Object.values(record)) scan(member, level + 1);
  }

  return {
    note,
    scan: (value) => scan(value),
    isKnown(row) {
      if (row === null || typeof row !== "object") return false;
      const { id, updated_at: updatedAt } = row as Record<string, unknown>;
      if (typeof id !== "string" || typeof updatedAt !== "string") return false;
      const time = Date.parse(updatedAt);
      return !Number.isNaN(time) && versions.get(id) === time;
    },
    forgetOlderThan(time) {
      for (const [id, known] of versions) if (known < time) versions.delete(id);
    },
    clear: () => versions.clear(),
    get size() {
      return versions.size;
    },
  };
}
