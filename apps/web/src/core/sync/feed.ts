import { withDeadline } from "../api/deadline";
import { isApiError } from "../api/errors";
import { createKnownVersions } from "./versions";
import type { KnownVersions } from "./versions";

export const bootstrapCursor = "9999-12-31T00:00:00Z";
export const maxPagesPerPull = 50;

export type ChangeRow = Record<string, unknown>;
export type ChangesByTable = Record<string, ChangeRow[]>;

export interface ChangePage {
  data?: Record<string, unknown>;
  meta?: { next_since?: unknown; has_more?: unknown };
}

export type PullKind = "start" | "push" | "focus" | "manual";

export type PullResult =
  | { status: "skipped" }
  | { status: "bootstrapped" }
  | { status: "applied"; changes: ChangesByTable; pages: number }
  | { status: "failed"; error: unknown };

export interface CursorStore {
  get(): Promise<string | null>;
  set(cursor: string | null): Promise<void>;
}

type TimerHandle = ReturnType<typeof setTimeout>;

/** A page that has not arrived by then counts as a failed pull. */
export const pageTimeoutMs = 30_000;

export interface ChangeFeedSettings {
  fetchPage: (cursor: string, signal: AbortSignal) => Promise<ChangePage>;
  cursor: CursorStore;
  apply: (changes: ChangesByTable) => void | Promise<void>;
  canPull?: () => boolean | Promise<boolean>;
  onAuthRequired?: () => void;
  now?: () => number;
  focusIntervalMs?: number;
  requestTimeoutMs?: number;
  setTimer?: (run: () => void, delayMs: number) => TimerHandle;
  clearTimer?: (handle: TimerHandle) => void;
}

export interface ChangeFeed {
  pull(kind?: PullKind): Promise<PullResult>;
  noteVersions(value: unknown): void;
  reset(): Promise<void>;
  readonly versions: KnownVersions;
}

function isRow(value: unknown): value is ChangeRow {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function rowId(row: ChangeRow): string | undefined {
  return typeof row.id === "string" || typeof row.id === "number" ? String(row.id) : undefined;
}

function rowTime(row: ChangeRow): number {
  return typeof row.updated_at === "string" ? Date.parse(row.updated_at) : Number.NaN;
}

/** Collects pages into one set of rows per table; the newest version of a row wins. */
export function mergePageInto(
  collected: Map<string, { rows: ChangeRow[]; byId: Map<string, number> }>,
  data: unknown,
): void {
  if (!isRow(data)) return;
  for (const [table, rows] of Object.entries(data)) {
    if (!Array.isArray(rows) || rows.length === 0) continue;
    let bucket = collected.get(table);
    if (!bucket) {
      bucket = { rows: [], byId: new Map() };
      collected.set(table, bucket);
    }
    for (const row of rows) {
      if (!isRow(row)) continue;
      const id = rowId(row);
      const at = id === undefined ? undefined : bucket.byId.get(id);
      if (id === undefined || at === undefined) {
        if (id !== undefined) bucket.byId.set(id, bucket.rows.length);
        bucket.rows.push(row);
        continue;
      }
      const earlier = bucket.rows[at] as ChangeRow;
      if (!(rowTime(earlier) > rowTime(row))) bucket.rows[at] = row;
    }
  }
}

function statusOf(error: unknown): number | undefined {
  if (isApiError(error)) return error.status;
  if (error !== null && typeof error === "object") {
    const status = (error as { status?: unknown }).status;
    return typeof status === "number" ? status : undefined;
  }
  return undefined;
}

export function createChangeFeed(settings: ChangeFeedSettings): ChangeFeed {
  const now = settings.now ?? Date.now;
  const focusIntervalMs = settings.focusIntervalMs ?? 30000;
  const requestTimeoutMs = settings.requestTimeoutMs ?? pageTimeoutMs;
  const setTimer = settings.setTimer ?? ((run, delay) => setTimeout(run, delay));
  const clearTimer = settings.clearTimer ?? ((handle) => clearTimeout(handle));
  const versions = createKnownVersions();
  let generation = 0;
  let lastPullStart: number | undefined;
  let running: Promise<PullResult> | undefined;
  let anotherWanted = false;

  /** One page; a page that hangs is abandoned so the next pull is not held up. */
  function fetchPage(cursor: string): Promise<ChangePage> {
    return withDeadline((signal) => settings.fetchPage(cursor, signal), requestTimeoutMs, {
      setTimer,
      clearTimer,
    });
  }

  async function pullOnce(): Promise<PullResult> {
    let startedIn = generation;
    try {
      if (settings.canPull && !(await settings.canPull())) return { status: "skipped" };
      startedIn = generation;
      lastPullStart = now();
      const stored = await settings.cursor.get();

      if (!stored) {
        // The first pull only learns where the service stands: the tools load
        // their own data.
        const page = await fetchPage(bootstrapCursor);
        const next = page.meta?.next_since;
        if (startedIn === generation && typeof next === "string" && next !== "") {
          await settings.cursor.set(next);
        }
        return { status: "bootstrapped" };
      }

      let current = stored;
      let currentTime = Date.parse(stored);
      let pages = 0;
      const collected = new Map<string, { rows: ChangeRow[]; byId: Map<string, number> }>();
      while (pages < maxPagesPerPull) {
        const page = await fetchPage(current);
        pages += 1;
        mergePageInto(collected, page.data);
        const next = page.meta?.next_since;
        const nextTime = typeof next === "string" ? Date.parse(next) : Number.NaN;
        const moved =
          typeof next === "string" &&
          !Number.isNaN(nextTime) &&
          (Number.isNaN(currentTime) || nextTime > currentTime);
        if (moved) {
          current = next;
          currentTime = nextTime;
        }
        if (page.meta?.has_more !== true || !moved) break;
      }
      if (startedIn !== generation) return { status: "skipped" };

      const changes: ChangesByTable = {};
      for (const [table, { rows }] of collected) {
        const fresh = rows.filter((row) => !versions.isKnown(row));
        if (fresh.length > 0) changes[table] = fresh;
      }
      if (Object.keys(changes).length > 0) await settings.apply(changes);
      // A reset while the rows were applied must not be undone by storing the old position.
      if (startedIn !== generation) return { status: "skipped" };

      for (const { rows } of collected.values()) {
        for (const row of rows) {
          if (typeof row.id === "string" && typeof row.updated_at === "string") {
            versions.note(row.id, row.updated_at);
          }
        }
      }
      if (!Number.isNaN(currentTime)) versions.forgetOlderThan(currentTime);
      await settings.cursor.set(current);
      return { status: "applied", changes, pages };
    } catch (error) {
      const status = statusOf(error);
      // After a reset the session that failed is no longer this page's.
      if ((status === 401 || status === 419) && startedIn === generation) {
        settings.onAuthRequired?.();
      }
      return { status: "failed", error };
    }
  }

  async function runPulls(): Promise<PullResult> {
    try {
      let result: PullResult;
      do {
        anotherWanted = false;
        result = await pullOnce();
      } while (anotherWanted);
      return result;
    } finally {
      running = undefined;
    }
  }

  return {
    pull(kind = "manual") {
      if (
        kind === "focus" &&
        lastPullStart !== undefined &&
        now() - lastPullStart < focusIntervalMs
      ) {
        return Promise.resolve({ status: "skipped" });
      }
      if (running) {
        if (kind !== "focus") anotherWanted = true;
        return running;
      }
      running = Promise.resolve().then(runPulls);
      return running;
    },
    noteVersions: (value) => versions.scan(value),
    async reset() {
      generation += 1;
      versions.clear();
      lastPullStart = undefined;
      await settings.cursor.set(null);
    },
    versions,
  };
}
