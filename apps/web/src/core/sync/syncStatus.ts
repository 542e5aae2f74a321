import { connectionState } from "../outbox/engine";
import type { ConnectionState, OutboxSnapshot } from "../outbox/types";

/** What the sync indicator says for a snapshot; keys of the `common` namespace's `sync` group. */
export interface SyncStatusView {
  state: ConnectionState;
  label: "offline" | "signInToSync" | "notSaved" | "waiting" | "othersWaiting" | "online";
  count: number;
  detail:
    | "offlineDetail"
    | "offlinePendingDetail"
    | "authDetail"
    | "errorDetail"
    | "pendingDetail"
    | "othersDetail"
    | null;
}

export function syncStatusView(snapshot: OutboxSnapshot): SyncStatusView {
  const state = connectionState(snapshot);
  switch (state) {
    case "offline":
      return {
        state,
        label: "offline",
        count: snapshot.pending,
        detail: snapshot.pending > 0 ? "offlinePendingDetail" : "offlineDetail",
      };
    case "error":
      return snapshot.authRequired
        ? { state, label: "signInToSync", count: snapshot.pending, detail: "authDetail" }
        : { state, label: "notSaved", count: snapshot.failed.length, detail: "errorDetail" };
    case "pending":
    case "syncing":
      return { state, label: "waiting", count: snapshot.pending, detail: "pendingDetail" };
    default:
      // Nothing of this account waits, but another account's changes do.
      return snapshot.others > 0
        ? { state, label: "othersWaiting", count: snapshot.others, detail: "othersDetail" }
        : { state, label: "online", count: 0, detail: null };
  }
}
