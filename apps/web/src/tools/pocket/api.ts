// The pocket's board query and its one runner for writes: capture, change
// and delete. The cached board changes at once by the local rules; the
// service answers each write with the whole board, which then replaces it.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { localChange } from "../../core/sync/write";
import type { WriteOutcome, WriteRequest, Writer } from "../../core/sync/write";
import { onPing, type PingKey } from "../../desktop/signals";
import { applyCapture, applyChange, applyDelete } from "./model/board";
import { itemLimit, lineFor } from "./model/text";
import type { PocketBoard, PocketChanges, PocketItem } from "./model/types";

export const pocketQueryKey = ["pocket"] as const;
export const pocketPingKey: PingKey = "qm.pocket.ping";

export async function fetchPocket(): Promise<PocketBoard> {
  const answer = await api.get<{ data?: PocketBoard }>("/pocket");
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

/** The board, loaded again whenever another window changed the pocket. */
export function usePocketBoard() {
  const queryClient = useQueryClient();
  useEffect(
    () =>
      onPing(pocketPingKey, () => void queryClient.invalidateQueries({ queryKey: pocketQueryKey })),
    [queryClient],
  );
  return useQuery({ queryKey: pocketQueryKey, queryFn: fetchPocket });
}

export interface PocketWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** "Quill's Pocket", translated: shown by the outbox when a queued change is refused. */
  label: string;
  /** "Not saved", translated: the notice's title when a change fails. */
  failure: string;
  now: () => string;
  newId: () => string;
}

function run(
  context: PocketWriteContext,
  request: WriteRequest,
  change: (board: PocketBoard) => PocketBoard,
  quiet = false,
): Promise<WriteOutcome> {
  const { queryClient } = context;
  return context.write({
    queryKey: pocketQueryKey,
    label: context.label,
    requests: [request],
    local: [localChange(pocketQueryKey, change)],
    readAnswer: ([result]) => {
      const answered =
        result && !result.queued ? (result.data as { data?: PocketBoard })?.data : null;
      if (answered) queryClient.setQueryData(pocketQueryKey, answered);
    },
    ping: pocketPingKey,
    ...(quiet ? {} : { failure: context.failure }),
  });
}

/** Puts a line into the pocket; a blank one is not captured (null). */
export function capture(
  context: PocketWriteContext,
  text: string,
): { id: string; outcome: Promise<WriteOutcome> } | null {
  const line = lineFor(text, itemLimit);
  if (line === "") return null;
  const id = context.newId();
  const item: PocketItem = { id, text: line, kept_at: null, created_at: context.now() };
  return {
    id,
    outcome: run(
      context,
      { method: "PUT", path: `/pocket/items/${id}`, body: { text: line } },
      (board) => applyCapture(board, item),
    ),
  };
}

/**
 * Changes an item. Bringing a sorted item back (`sorted_into` null) needs the
 * item as it was, since the sort took it off the cached board.
 */
export function changeItem(
  context: PocketWriteContext,
  item: PocketItem,
  changes: PocketChanges,
  options: { quiet?: boolean } = {},
): Promise<WriteOutcome> {
  const now = context.now();
  return run(
    context,
    { method: "PATCH", path: `/pocket/items/${item.id}`, body: changes },
    (board) => applyChange(board, item.id, changes, now, item),
    options.quiet,
  );
}

export function deleteItem(context: PocketWriteContext, id: string): Promise<WriteOutcome> {
  return run(context, { method: "DELETE", path: `/pocket/items/${id}`, body: null }, (board) =>
    applyDelete(board, id),
  );
}
