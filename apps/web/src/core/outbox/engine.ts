import { isApiError } from "../api/errors";
import { newId as defaultNewId } from "./newId";
import { rejectionFromError, rejectionFromResult } from "./rejection";
import type {
  ConnectionState,
  DeliveryResult,
  MutationMethod,
  OutboxEntry,
  OutboxSnapshot,
  OutboxStorage,
  QueryKeyPrefix,
  RejectionRecord,
  WireMutation,
} from "./types";

export const maxDeliverySize = 100;

type TimerHandle = ReturnType<typeof setTimeout>;

export interface OutboxSettings {
  storage: OutboxStorage;
  send: (mutations: WireMutation[]) => Promise<DeliveryResult[]>;
  sendDirect: (mutation: WireMutation) => Promise<DeliveryResult>;
  canBatch?: (mutation: WireMutation) => boolean;
  online?: boolean;
  withLock?: <T>(run: () => Promise<T>) => Promise<T>;
  onRejected?: (entry: OutboxEntry) => void;
  onSynced?: (entries: OutboxEntry[], results: DeliveryResult[]) => void;
  onDrained?: (applied: boolean) => void;
  baseDelayMs?: number;
  maxDelayMs?: number;
  now?: () => number;
  random?: () => number;
  setTimer?: (run: () => void, delayMs: number) => TimerHandle;
  clearTimer?: (handle: TimerHandle) => void;
  newId?: () => string;
}

export interface EnqueueInput {
  mutationId?: string;
  method: MutationMethod;
  path: string;
  body?: unknown;
  label: string;
  invalidate?: readonly QueryKeyPrefix[];
}

export interface Outbox {
  subscribe(listener: () => void): () => void;
  getSnapshot(): OutboxSnapshot;
  start(): Promise<void>;
  enqueue(input: EnqueueInput): Promise<OutboxEntry>;
  flush(): Promise<void>;
  setOnline(online: boolean): void;
  pauseForAuth(): void;
  resumeAfterAuth(): Promise<void>;
  retryNow(): Promise<void>;
  retryFailed(seq?: number): Promise<void>;
  dismissFailed(seq?: number): Promise<void>;
  reset(): Promise<void>;
}

/** Backoff for attempt n (from 1): half the interval fixed, half random. */
export function backoffDelay(
  attempt: number,
  random: number,
  baseDelayMs = 2000,
  maxDelayMs = 300000,
): number {
  const interval = Math.min(maxDelayMs, baseDelayMs * 2 ** Math.max(0, attempt - 1));
  return Math.round(interval / 2 + (interval / 2) * random);
}

export function connectionState(snapshot: OutboxSnapshot): ConnectionState {
  if (!snapshot.online) return "offline";
  if (snapshot.failed.length > 0 || snapshot.authRequired) return "error";
  if (snapshot.pending > 0) return snapshot.syncing ? "syncing" : "pending";
  return "online";
}

export function toWire(entry: OutboxEntry): WireMutation {
  return {
    mutation_id: entry.mutation_id,
    method: entry.method,
    path: entry.path,
    body: entry.body,
    client_time: entry.client_time,
  };
}

function isAuthStatus(status: number): boolean {
  return status === 401 || status === 419;
}

function isDeliveryResult(value: unknown): value is DeliveryResult {
  return (
    value !== null &&
    typeof value === "object" &&
    typeof (value as { mutation_id?: unknown }).mutation_id === "string"
  );
}

export function createOutbox(settings: OutboxSettings): Outbox {
  const { storage } = settings;
  const canBatch = settings.canBatch ?? (() => true);
  const withLock = settings.withLock ?? (<T>(run: () => Promise<T>) => run());
  const baseDelayMs = settings.baseDelayMs ?? 2000;
  const maxDelayMs = settings.maxDelayMs ?? 300000;
  const now = settings.now ?? Date.now;
  const random = settings.random ?? Math.random;
  const setTimer = settings.setTimer ?? ((run, delay) => setTimeout(run, delay));
  const clearTimer = settings.clearTimer ?? ((handle) => clearTimeout(handle));
  const makeId = settings.newId ?? defaultNewId;

  let snapshot: OutboxSnapshot = {
    online: settings.online ?? true,
    pending: 0,
    failed: [],
    syncing: false,
    lastSyncedAt: null,
    nextRetryAt: null,
    authRequired: false,
    ready: false,
  };
  const listeners = new Set<() => void>();
  let failures = 0;
  let appliedSinceDrain = false;
  let retryTimer: TimerHandle | undefined;
  let running: Promise<void> | undefined;
  let anotherWanted = false;

  function update(changes: Partial<OutboxSnapshot>): void {
    snapshot = { ...snapshot, ...changes };
    for (const listener of [...listeners]) listener();
  }

  // A handler's own fault must not stop the queue.
  function call(run: () => void): void {
    try {
      run();
    } catch (error) {
      console.error(error);
    }
  }

  async function readCounts(): Promise<void> {
    const [pending, failed] = await Promise.all([storage.countPending(), storage.failed()]);
    update({ pending, failed, ready: true });
  }

  function cancelRetry(): void {
    if (retryTimer !== undefined) clearTimer(retryTimer);
    retryTimer = undefined;
    if (snapshot.nextRetryAt !== null) update({ nextRetryAt: null });
  }

  function scheduleRetry(minimumMs = 0): void {
    failures += 1;
    const delay = Math.max(minimumMs, backoffDelay(failures, random(), baseDelayMs, maxDelayMs));
    if (retryTimer !== undefined) clearTimer(retryTimer);
    retryTimer = setTimer(() => {
      retryTimer = undefined;
      update({ nextRetryAt: null });
      void flush();
    }, delay);
    update({ nextRetryAt: now() + delay });
  }

  async function markFailed(entry: OutboxEntry, error: RejectionRecord): Promise<void> {
    const updated = await storage.update(entry.seq, {
      status: "failed",
      error,
      attempts: entry.attempts + 1,
    });
    const rejected = updated ?? { ...entry, status: "failed", error, attempts: entry.attempts + 1 };
    call(() => settings.onRejected?.(rejected));
  }

  async function nextDelivery(): Promise<{ entries: OutboxEntry[]; direct: boolean }> {
    const pending = await storage.pending(maxDeliverySize);
    const first = pending[0];
    if (!first) return { entries: [], direct: false };
    if (!canBatch(toWire(first))) return { entries: [first], direct: true };
    const end = pending.findIndex((entry) => !canBatch(toWire(entry)));
    return { entries: end < 0 ? pending : pending.slice(0, end), direct: false };
  }

  async function drain(): Promise<void> {
    for (;;) {
      if (!snapshot.online || snapshot.authRequired || retryTimer !== undefined) return;
      const { entries, direct } = await nextDelivery();
      if (entries.length === 0) {
        // Another page may have delivered this page's entries under the
        // shared lock: without a fresh count this page would show them as
        // waiting, and hold back its change feed, for good.
        await readCounts();
        failures = 0;
        if (snapshot.nextRetryAt !== null) update({ nextRetryAt: null });
        const applied = appliedSinceDrain;
        appliedSinceDrain = false;
        call(() => settings.onDrained?.(applied));
        return;
      }

      let results: unknown;
      try {
        results = direct
          ? [await settings.sendDirect(toWire(entries[0] as OutboxEntry))]
          : await settings.send(entries.map(toWire));
      } catch (error) {
        if (!isApiError(error) || error.isRetryable) {
          for (const entry of entries) {
            await storage.update(entry.seq, { attempts: entry.attempts + 1 });
          }
          const retryAfter = isApiError(error) ? (error.retryAfter ?? 0) : 0;
          scheduleRetry(retryAfter * 1000);
          return;
        }
        if (isAuthStatus(error.status)) {
          update({ authRequired: true });
          return;
        }
        const rejection = rejectionFromError(error);
        for (const entry of entries) await markFailed(entry, rejection);
        await readCounts();
        continue;
      }

      const byId = new Map<string, DeliveryResult>();
      for (const result of Array.isArray(results) ? results : []) {
        if (isDeliveryResult(result)) byId.set(result.mutation_id.toLowerCase(), result);
      }
      const applied: OutboxEntry[] = [];
      const appliedResults: DeliveryResult[] = [];
      let stopHere = false;
      for (const entry of entries) {
        const result = byId.get(entry.mutation_id.toLowerCase());
        if (result?.outcome === "applied") {
          applied.push(entry);
          appliedResults.push(result);
        } else if (result?.outcome === "rejected") {
          await markFailed(entry, rejectionFromResult(result.status, result.body));
        } else {
          // A later entry may depend on this one: nothing after it goes before it.
          if (result?.outcome === "retry") {
            await storage.update(entry.seq, { attempts: entry.attempts + 1 });
          }
          stopHere = true;
          break;
        }
      }

      if (applied.length > 0) {
        await storage.remove(applied.map((entry) => entry.seq));
        appliedSinceDrain = true;
        call(() => settings.onSynced?.(applied, appliedResults));
        update({ lastSyncedAt: now() });
      }
      await readCounts();
      if (stopHere) {
        scheduleRetry(0);
        return;
      }
      failures = 0;
    }
  }

  async function runDrains(): Promise<void> {
    update({ syncing: true });
    try {
      do {
        anotherWanted = false;
        await withLock(drain);
      } while (anotherWanted);
    } catch (error) {
      console.error("Sync failed unexpectedly", error);
      scheduleRetry(0);
    } finally {
      running = undefined;
      update({ syncing: false });
    }
  }

  function flush(): Promise<void> {
    if (running) {
      anotherWanted = true;
      return running;
    }
    // Started a tick later so that `running` is set before any listener runs.
    running = Promise.resolve().then(runDrains);
    return running;
  }

  return {
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    getSnapshot: () => snapshot,
    async start() {
      await readCounts();
      if (snapshot.pending > 0) await flush();
    },
    async enqueue(input) {
      const entry = await storage.add({
        mutation_id: input.mutationId ?? makeId(),
        method: input.method,
        path: input.path,
        body: input.body ?? null,
        client_time: new Date(now()).toISOString(),
        label: input.label,
        invalidate: (input.invalidate ?? []).map((key) => [...key]),
      });
      update({ pending: snapshot.pending + 1 });
      void flush();
      return entry;
    },
    flush,
    setOnline(online) {
      if (online === snapshot.online) return;
      update({ online });
      if (!online) return;
      failures = 0;
      cancelRetry();
      void flush();
    },
    pauseForAuth() {
      if (!snapshot.authRequired) update({ authRequired: true });
    },
    async resumeAfterAuth() {
      update({ authRequired: false });
      await flush();
    },
    async retryNow() {
      cancelRetry();
      await flush();
    },
    async retryFailed(seq) {
      const failed = await storage.failed();
      for (const entry of failed) {
        if (seq !== undefined && entry.seq !== seq) continue;
        // A new id: the service would otherwise answer from its memory of the refusal.
        await storage.update(entry.seq, { status: "pending", error: null, mutation_id: makeId() });
      }
      await readCounts();
      await flush();
    },
    async dismissFailed(seq) {
      const failed = await storage.failed();
      await storage.remove(
        failed.filter((entry) => seq === undefined || entry.seq === seq).map((entry) => entry.seq),
      );
      await readCounts();
    },
    async reset() {
      cancelRetry();
      failures = 0;
      appliedSinceDrain = false;
      update({
        pending: 0,
        failed: [],
        nextRetryAt: null,
        authRequired: false,
        lastSyncedAt: null,
      });
      await storage.clear();
    },
  };
}
