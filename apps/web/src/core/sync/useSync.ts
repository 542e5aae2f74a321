import { useSyncExternalStore } from "react";
import { connectionState } from "../outbox/engine";
import type { Outbox } from "../outbox/engine";
import type { ConnectionState, OutboxSnapshot } from "../outbox/types";
import { outbox as appOutbox } from "./sync";

/** The outbox's current state; re-renders on every change. */
export function useOutboxSnapshot(outbox: Outbox = appOutbox): OutboxSnapshot {
  return useSyncExternalStore(outbox.subscribe, outbox.getSnapshot, outbox.getSnapshot);
}

export function useConnectionState(outbox: Outbox = appOutbox): ConnectionState {
  return connectionState(useOutboxSnapshot(outbox));
}
