import type { ProblemDetails } from "../api/errors";

export type MutationMethod = "POST" | "PUT" | "PATCH" | "DELETE";

/** A cached query's key prefix: a list of texts. */
export type QueryKeyPrefix = readonly string[];

/** What travels to the service for one mutation. */
export interface WireMutation {
  mutation_id: string;
  method: MutationMethod;
  path: string;
  body: unknown;
  client_time: string;
}

/** A problem body read out of a delivery result. */
export type ResultProblem = Pick<
  ProblemDetails,
  "type" | "title" | "status" | "code" | "detail"
> & {
  errors?: Record<string, unknown>;
};

export interface RejectionRecord {
  status: number;
  code: string;
  title?: string;
  detail?: string;
  problem: ResultProblem | null;
}

export type EntryStatus = "pending" | "failed";

export interface OutboxEntry extends WireMutation {
  seq: number;
  /** The account the change was made in; it is only ever sent for that account. */
  owner?: string | null;
  label: string;
  invalidate: string[][];
  status: EntryStatus;
  attempts: number;
  error: RejectionRecord | null;
}

/** An entry as handed to the storage, before it has a queue position. */
export type NewOutboxEntry = Omit<OutboxEntry, "seq" | "status" | "attempts" | "error">;

export type EntryChanges = Partial<Omit<OutboxEntry, "seq">>;

export type DeliveryOutcome = "applied" | "rejected" | "retry";

export interface DeliveryResult {
  mutation_id: string;
  outcome: DeliveryOutcome;
  status?: number;
  body?: unknown;
  replayed?: boolean;
}

export interface OutboxSnapshot {
  online: boolean;
  pending: number;
  failed: OutboxEntry[];
  syncing: boolean;
  lastSyncedAt: number | null;
  nextRetryAt: number | null;
  authRequired: boolean;
  ready: boolean;
  /** Entries kept for another account, sent when that account signs in here again. */
  others: number;
}

export type ConnectionState = "offline" | "error" | "syncing" | "pending" | "online";

/** Whose entries a read covers: one account (null: made without one), or every entry when absent. */
export type OwnerFilter = string | null | undefined;

export function ownedBy(entry: Pick<OutboxEntry, "owner">, owner: OwnerFilter): boolean {
  return owner === undefined || (entry.owner ?? null) === owner;
}

export interface OutboxStorage {
  add(entry: NewOutboxEntry): Promise<OutboxEntry>;
  pending(limit: number, owner?: OwnerFilter): Promise<OutboxEntry[]>;
  failed(owner?: OwnerFilter): Promise<OutboxEntry[]>;
  countPending(owner?: OwnerFilter): Promise<number>;
  /** Entries of any status that belong to another account than `owner`. */
  countOthers(owner: string | null): Promise<number>;
  /** Every entry, pending or failed, of every account. */
  countAll(): Promise<number>;
  update(seq: number, changes: EntryChanges): Promise<OutboxEntry | undefined>;
  remove(seqs: readonly number[]): Promise<void>;
  clear(): Promise<void>;
}
