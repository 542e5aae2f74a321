import { isApiError } from "../api/errors";
import { withDeadline } from "../api/deadline";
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
/** A sync call that has not answered by then counts as a network failure. */
export const syncRequestTimeoutMs = 30_000;

type TimerHandle = ReturnType<typeof setTimeout>;

/** What to do after a CSRF refusal that a fresh token did not cure. */
export type SessionCheck = "resume" | "signed-out";

export interface OutboxSettings {
  storage: OutboxStorage;
  /** The batch answer's result list; anything else counts as no results. */
  send: (mutations: WireMutation[], signal: AbortSignal) => Promise<unknown>;
  sendDirect: (mutation: WireMutation, signal: AbortSignal) => Promise<DeliveryResult>;
  canBatch?: (mutation: WireMutation) => boolean;
  online?: boolean;
  withLock?: <T>(run: () => Promise<T>) => Promise<T>;
  onRejected?: (entry: OutboxEntry) => void;
  onSynced?: (entries: OutboxEntry[], results: DeliveryResult[]) => void;
  onDrained?: (applied: boolean) => void;
  /** A new entry is stored: the other windows, which share the storage, may deliver it. */
  onEnqueued?: (entry: OutboxEntry) => void;
  baseDelayMs?: number;
  maxDelayMs?: number;
  now?: () => number;
  random?: () => number;
  setTimer?: (run: () => void, delayMs: number) => TimerHandle;
  clearTimer?: (handle: TimerHandle) => void;
  newId?: () => string;
  /**
   * The account whose changes are sent; null holds every delivery until one
   * is set. Left out, the queue is not kept per account at all.
   */
  owner?: string | null;
  /** Whom new entries belong to until an owner is set; the owner unless given. */
  stampOwner?: string | null;
  /**
   * The account the origin's session belongs to right now, as the windows
   * last told each other; undefined when unknown. A delivery waits while it
   * names another account than the queue's.
   */
  sessionOwner?: () => string | null | undefined;
  /** After a 419: refresh the CSRF token and ask whether the account still answers. */
  checkSession?: () => Promise<SessionCheck>;
  requestTimeoutMs?: number;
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
  /** Removes the entries kept for other accounts. */
  dismissOthers(): Promise<void>;
  /** Whose changes this page sends; entries of other accounts stay where they are. */
  setOwner(owner: string | null): void;
  /** Every entry in storage, of every account and window. */
  countStored(): Promise<number>;
  /** Reads the counts from storage again (another window changed the queue). */
  refresh(): Promise<void>;
  /**
   * Another window stored an entry: counts again and delivers what waits.
   * Without this a window that never lost its network (so sees no "online"
   * event) would leave the other window's entries where they are.
   */
  pickUp(): Promise<void>;
  /** `keepStorage`: forget this page's state only; another window has already emptied the queue. */
  reset(options?: { keepStorage?: boolean }): Promise<void>;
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
  const requestTimeoutMs = settings.requestTimeoutMs ?? syncRequestTimeoutMs;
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
    others: 0,
  };
  const listeners = new Set<() => void>();
  // undefined: entries are not told apart by account.
  let owner: string | null | undefined = settings.owner;
  // New entries belong to the last account this page knew, also in the
  // moment between a 401 and the next sign-in.
  let stampOwner: string | null = settings.stampOwner ?? owner ?? null;
  let failures = 0;
  let appliedSinceDrain = false;
  let retryTimer: TimerHandle | undefined;
  let running: Promise<void> | undefined;
  let anotherWanted = false;
  // Raised by `reset`: a drain that started before it must not act for the
  // account that has left.
  let generation = 0;
  // Lowered when the service finds a batch too large; back to the full size
  // once the queue is empty.
  let batchLimit = maxDeliverySize;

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
    const readFor = owner;
    const readIn = generation;
    const [pending, failed, others] = await Promise.all([
      storage.countPending(readFor),
      storage.failed(readFor),
      readFor === undefined ? 0 : storage.countOthers(readFor),
    ]);
    // Counts read for an account that has left since would show its changes.
    if (readFor !== owner || readIn !== generation) return;
    update({ pending, failed, others, ready: true });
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

  /** Runs one call to the service; one that does not answer in time is abandoned as a network failure. */
  function withTimeout<T>(run: (signal: AbortSignal) => Promise<T>): Promise<T> {
    return withDeadline(run, requestTimeoutMs, { setTimer, clearTimer });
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

  async function nextDelivery(
    forOwner: string | undefined,
  ): Promise<{ entries: OutboxEntry[]; direct: boolean }> {
    const pending = await storage.pending(batchLimit, forOwner);
    const first = pending[0];
    if (!first) return { entries: [], direct: false };
    if (!canBatch(toWire(first))) return { entries: [first], direct: true };
    const end = pending.findIndex((entry) => !canBatch(toWire(entry)));
    return { entries: end < 0 ? pending : pending.slice(0, end), direct: false };
  }

  /** Whether this drain may still act: no reset, no other account since it began. */
  function stillCurrent(drainGeneration: number, drainOwner: string | undefined): boolean {
    return drainGeneration === generation && drainOwner === owner;
  }

  function sessionIsOthers(drainOwner: string | undefined): boolean {
    const current = settings.sessionOwner?.();
    return drainOwner !== undefined && current !== undefined && current !== drainOwner;
  }

  async function drain(): Promise<void> {
    const drainGeneration = generation;
    const drainOwner = owner;
    // Without a known account nothing is sent: the changes could land in
    // whichever account the session belongs to now.
    if (drainOwner === null) return;
    for (;;) {
      if (!stillCurrent(drainGeneration, drainOwner)) return;
      if (!snapshot.online || snapshot.authRequired || retryTimer !== undefined) return;
      // Another window is signing in or has signed in as someone else; its
      // signal brings this page's new owner.
      if (sessionIsOthers(drainOwner)) return;
      const { entries, direct } = await nextDelivery(drainOwner);
      if (!stillCurrent(drainGeneration, drainOwner)) return;
      if (entries.length === 0) {
        // Another page may have delivered this page's entries under the
        // shared lock: without a fresh count this page would show them as
        // waiting, and hold back its change feed, for good.
        await readCounts();
        failures = 0;
        batchLimit = maxDeliverySize;
        if (snapshot.nextRetryAt !== null) update({ nextRetryAt: null });
        const applied = appliedSinceDrain;
        appliedSinceDrain = false;
        call(() => settings.onDrained?.(applied));
        return;
      }

      let results: unknown;
      try {
        results = await withTimeout((signal) =>
          direct
            ? settings.sendDirect(toWire(entries[0] as OutboxEntry), signal).then((one) => [one])
            : settings.send(entries.map(toWire), signal),
        );
      } catch (error) {
        if (drainGeneration !== generation) return;
        // The 401 listener empties the cached account before this answer is
        // seen here; the pause is still this queue's.
        if (isApiError(error) && error.status === 401) {
          update({ authRequired: true });
          return;
        }
        if (drainOwner !== owner) return;
        if (!isApiError(error) || error.isRetryable) {
          for (const entry of entries) {
            await storage.update(entry.seq, { attempts: entry.attempts + 1 });
          }
          const retryAfter = isApiError(error) ? (error.retryAfter ?? 0) : 0;
          scheduleRetry(retryAfter * 1000);
          return;
        }
        if (error.status === 413 && !direct && entries.length > 1) {
          // Too large for the service: the same entries again, in smaller batches.
          batchLimit = Math.max(1, Math.floor(entries.length / 2));
          continue;
        }
        if (error.status === 419 && settings.checkSession) {
          // The client has already tried a fresh token once. When the account
          // still answers, the session is alive: back off and go on instead
          // of asking for a sign-in nobody can give.
          const check = await settings.checkSession().catch((): SessionCheck => "resume");
          if (!stillCurrent(drainGeneration, drainOwner)) return;
          if (check === "resume") {
            scheduleRetry(0);
            return;
          }
          update({ authRequired: true });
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
      if (!stillCurrent(drainGeneration, drainOwner)) return;

      const byId = new Map<string, DeliveryResult>();
      for (const result of Array.isArray(results) ? (results as unknown[]) : []) {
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
        if (!stillCurrent(drainGeneration, drainOwner)) return;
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
        owner: stampOwner,
      });
      if (owner === undefined || stampOwner === owner) update({ pending: snapshot.pending + 1 });
      else update({ others: snapshot.others + 1 });
      call(() => settings.onEnqueued?.(entry));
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
    setOwner(next) {
      if (next === owner) return;
      owner = next;
      if (next !== null) stampOwner = next;
      cancelRetry();
      failures = 0;
      update({ pending: 0, failed: [], others: 0, ready: false });
      void readCounts()
        .then(() => (next !== null && owner === next ? flush() : undefined))
        .catch((error: unknown) => console.error("Sync failed unexpectedly", error));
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
      const failed = await storage.failed(owner);
      for (const entry of failed) {
        if (seq !== undefined && entry.seq !== seq) continue;
        // A new id: the service would otherwise answer from its memory of the refusal.
        await storage.update(entry.seq, { status: "pending", error: null, mutation_id: makeId() });
      }
      await readCounts();
      await flush();
    },
    async dismissFailed(seq) {
      const failed = await storage.failed(owner);
      await storage.remove(
        failed.filter((entry) => seq === undefined || entry.seq === seq).map((entry) => entry.seq),
      );
      await readCounts();
    },
    async dismissOthers() {
      const mine = owner;
      const [pending, failed] = await Promise.all([storage.pending(Infinity), storage.failed()]);
      await storage.remove(
        [...pending, ...failed]
          .filter((entry) => mine !== undefined && (entry.owner ?? null) !== mine)
          .map((entry) => entry.seq),
      );
      await readCounts();
    },
    countStored: () => storage.countAll(),
    refresh: readCounts,
    async pickUp() {
      await readCounts();
      if (snapshot.pending > 0) await flush();
    },
    async reset(options) {
      generation += 1;
      cancelRetry();
      failures = 0;
      appliedSinceDrain = false;
      batchLimit = maxDeliverySize;
      update({
        pending: 0,
        failed: [],
        others: 0,
        nextRetryAt: null,
        authRequired: false,
        lastSyncedAt: null,
      });
      if (!options?.keepStorage) await storage.clear();
    },
  };
}
