import type { QueryClient } from "@tanstack/react-query";
import { translateIfPresent } from "../i18n/i18n";
import type { OutboxEntry } from "../outbox/types";
import { mergeChangesIntoCache } from "./cacheMerge";
import { accountQueryKey } from "./cacheOwner";
import type { SyncHandlers } from "./sync";
import { normaliseMutationPath } from "../outbox/batchable";
import { sendPing as writePing, type PingKey } from "../../desktop/signals";
import { toolDeclarations } from "../../tools";

export interface SyncToast {
  id: string;
  tone: "error";
  title: string;
  description: string;
}

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface AppSyncHandlerOptions {
  queryClient: QueryClient;
  showToast: (toast: SyncToast) => void;
  /** The signed-in account; a failure counts as none. */
  fetchAccount: () => Promise<unknown>;
  translate?: Translate;
  now?: () => number;
  sendPing?: (key: PingKey) => void;
}

/**
 * The pings of the tools whose changes were delivered: the window that
 * delivers a change another window queued tells every window to load again.
 */
export function deliveryPings(entries: readonly OutboxEntry[]): PingKey[] {
  const pings = new Set<PingKey>();
  for (const entry of entries) {
    const path = normaliseMutationPath(entry.path);
    for (const tool of toolDeclarations) {
      if (!tool.ping) continue;
      if (tool.servicePaths.some((root) => path === root || path.startsWith(`${root}/`))) {
        pings.add(tool.ping as PingKey);
      }
    }
  }
  return [...pings];
}

/** The sentence under "Could not save": what the service said, in the person's words where we have them. */
export function rejectionText(entry: OutboxEntry, translate: Translate): string {
  const error = entry.error;
  if (!error) return "";
  if (error.code === "validation_failed") return error.detail ?? error.title ?? "";
  return translate(`errors:codes.${error.code}`) || error.detail || error.title || "";
}

export function rejectionToast(entry: OutboxEntry, translate: Translate): SyncToast {
  return {
    id: `sync-${entry.seq}`,
    tone: "error",
    title:
      translate("common:sync.couldNotSave", { label: entry.label }) ||
      `Could not save: ${entry.label}`,
    description: rejectionText(entry, translate),
  };
}

/** Confirmed: the address is confirmed, or the grace period has not ended. */
export function isConfirmedAccount(account: unknown, now: number): boolean {
  if (account === null || typeof account !== "object") return false;
  const record = account as { email_verified?: unknown; verify_grace_until?: unknown };
  if (record.email_verified === true) return true;
  if (typeof record.verify_grace_until !== "string") return false;
  const until = Date.parse(record.verify_grace_until);
  return !Number.isNaN(until) && until > now;
}

function distinctKeys(entries: readonly OutboxEntry[]): string[][] {
  const seen = new Map<string, string[]>();
  for (const entry of entries) {
    for (const key of entry.invalidate) seen.set(JSON.stringify(key), key);
  }
  return [...seen.values()];
}

/** The handlers the app root installs with `setSyncHandlers` once it has a query cache. */
export function createAppSyncHandlers(options: AppSyncHandlerOptions): SyncHandlers {
  const { queryClient } = options;
  const translate = options.translate ?? translateIfPresent;
  const now = options.now ?? Date.now;
  const refresh = (keys: readonly string[][]) => {
    for (const queryKey of keys) void queryClient.invalidateQueries({ queryKey });
  };
  return {
    onRejected(entry) {
      refresh(entry.invalidate);
      options.showToast(rejectionToast(entry, translate));
    },
    onSynced(entries: OutboxEntry[]) {
      refresh(distinctKeys(entries));
      for (const key of deliveryPings(entries)) (options.sendPing ?? writePing)(key);
    },
    onChanges: (changes) => mergeChangesIntoCache(queryClient, changes),
    async canPull() {
      let account = queryClient.getQueryData(accountQueryKey);
      if (account === undefined) {
        account = await options.fetchAccount().catch(() => null);
      }
      return isConfirmedAccount(account, now());
    },
  };
}
