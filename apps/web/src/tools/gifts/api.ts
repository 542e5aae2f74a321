// The gift board query and its three writes, one for each record kind. The
// cached board changes at once, the way the service will change it; the
// service answers a write with the whole board, which then replaces it.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { onPing } from "../../desktop/signals";
import { newId } from "../../core/outbox/newId";
import { localChange } from "../../core/sync/write";
import type { WriteNotice, WriteOutcome, WriteRequest, Writer } from "../../core/sync/write";
import { useToday } from "../../core/time/TodayProvider";
import { applyGiftChange } from "./model/changes";
import type { GiftChange } from "./model/changes";
import type { GiftBoard, GiftKind } from "./model/types";
import { giftsPingKey } from "./tool";

export const giftsQueryKey = ["gifts"] as const;

export async function fetchGiftBoard(): Promise<GiftBoard> {
  const answer = await api.get<{ data?: GiftBoard }>("/gifts");
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

/**
 * The board, loaded again when another window changed it and when the day
 * turns: birthdays count from the service's today.
 */
export function useGiftBoard() {
  const queryClient = useQueryClient();
  const today = useToday();
  const shownDay = useRef(today);
  useEffect(
    () =>
      onPing(giftsPingKey, () => void queryClient.invalidateQueries({ queryKey: giftsQueryKey })),
    [queryClient],
  );
  useEffect(() => {
    if (shownDay.current === today) return;
    shownDay.current = today;
    void queryClient.invalidateQueries({ queryKey: giftsQueryKey });
  }, [queryClient, today]);
  return useQuery({ queryKey: giftsQueryKey, queryFn: fetchGiftBoard });
}

export interface GiftWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** "Gift List", translated: shown by the outbox when a queued change is refused. */
  label: string;
  /** "Not saved", translated: the notice's title when a change fails. */
  failure: string;
  /** "The gift list is not loaded yet.", translated. */
  notLoaded: string;
  notify: (notice: WriteNotice) => void;
  now: () => string;
  /** The device's today, for a change that is queued. */
  today: () => string;
}

export class GiftBoardNotLoaded extends Error {}

function writeBoard(context: GiftWriteContext, change: GiftChange): Promise<WriteOutcome> {
  const { queryClient } = context;
  // A queued change is shown on the cached board; without one there is
  // nothing to show it on, and nothing to check it against.
  if (!queryClient.getQueryData<GiftBoard>(giftsQueryKey)) {
    context.notify({ tone: "error", title: context.failure, text: context.notLoaded });
    return Promise.resolve({ ok: false, error: new GiftBoardNotLoaded(context.notLoaded) });
  }
  const now = context.now();
  const today = context.today();
  const request: WriteRequest = {
    method: change.method,
    path: `/gifts/${change.kind}/${change.id}`,
    body: change.method === "DELETE" ? null : (change.fields ?? {}),
  };
  return context.write({
    queryKey: giftsQueryKey,
    label: context.label,
    requests: [request],
    local: [
      localChange<GiftBoard>(
        giftsQueryKey,
        (board) => applyGiftChange(board, change, now, today) ?? board,
      ),
    ],
    readAnswer: ([result]) => {
      const answered =
        result && !result.queued ? (result.data as { data?: GiftBoard })?.data : null;
      if (answered) queryClient.setQueryData(giftsQueryKey, answered);
    },
    failure: context.failure,
    ping: giftsPingKey,
  });
}

/** Creates a record with a new id, handed back at once with the write's outcome. */
export function createGiftRecord(
  context: GiftWriteContext,
  kind: GiftKind,
  fields: Record<string, unknown>,
): { id: string; outcome: Promise<WriteOutcome> } {
  const id = newId();
  return { id, outcome: writeBoard(context, { method: "PUT", kind, id, fields }) };
}

export function updateGiftRecord(
  context: GiftWriteContext,
  kind: GiftKind,
  id: string,
  fields: Record<string, unknown>,
): Promise<WriteOutcome> {
  return writeBoard(context, { method: "PATCH", kind, id, fields });
}

export function removeGiftRecord(
  context: GiftWriteContext,
  kind: GiftKind,
  id: string,
): Promise<WriteOutcome> {
  return writeBoard(context, { method: "DELETE", kind, id });
}
