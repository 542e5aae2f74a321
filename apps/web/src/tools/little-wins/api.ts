// The wins collection and its three writes. A write sent at once answers the
// whole collection, which replaces the cached one; a queued write changes the
// cached collection the way the service will.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { newId } from "../../core/outbox/newId";
import { localChange } from "../../core/sync/write";
import type { WriteNotice, WriteOutcome, WriteRequest, Writer } from "../../core/sync/write";
import { onPing } from "../../desktop/signals";
import { applyWinsChange } from "./model/changes";
import type { WinsChange } from "./model/changes";
import type { WinsCollection } from "./model/types";

export const winsQueryKey = ["wins"] as const;
export const winsPingKey = "qm.wins.ping";

export async function fetchWins(): Promise<WinsCollection> {
  const answer = await api.get<{ data?: WinsCollection }>("/wins");
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

/** The collection, loaded again when another window wrote to it. */
export function useWins() {
  const queryClient = useQueryClient();
  useEffect(
    () => onPing(winsPingKey, () => void queryClient.invalidateQueries({ queryKey: winsQueryKey })),
    [queryClient],
  );
  return useQuery({ queryKey: winsQueryKey, queryFn: fetchWins });
}

export interface WinsWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** "Little Wins Jar", translated. */
  label: string;
  /** "That could not be saved", translated. */
  failure: string;
  /** "The wins are not loaded yet.", translated. */
  notLoaded: string;
  notify: (notice: WriteNotice) => void;
  now: () => string;
}

export class WinsNotLoaded extends Error {}

function writeWins(
  context: WinsWriteContext,
  request: WriteRequest,
  change: WinsChange,
): Promise<WriteOutcome> {
  const { queryClient } = context;
  if (!queryClient.getQueryData<WinsCollection>(winsQueryKey)) {
    context.notify({ tone: "error", title: context.failure, text: context.notLoaded });
    return Promise.resolve({ ok: false, error: new WinsNotLoaded(context.notLoaded) });
  }
  return context.write({
    queryKey: winsQueryKey,
    label: context.label,
    requests: [request],
    invalidate: [winsQueryKey],
    local: [localChange<WinsCollection>(winsQueryKey, (wins) => applyWinsChange(wins, change))],
    readAnswer: ([result]) => {
      const answered =
        result && !result.queued ? (result.data as { data?: WinsCollection })?.data : null;
      if (answered) queryClient.setQueryData(winsQueryKey, answered);
    },
    ping: winsPingKey,
    failure: context.failure,
  });
}

/** A new note into the named jar (or the current one), or a new text for a note. */
export function saveWin(
  context: WinsWriteContext,
  note: { id?: string; text: string; jarId?: string },
): { id: string; outcome: Promise<WriteOutcome> } {
  const at = context.now();
  if (note.id) {
    const id = note.id;
    return {
      id,
      outcome: writeWins(
        context,
        { method: "PUT", path: `/wins/memories/${id}`, body: { text: note.text } },
        { kind: "edit", id, text: note.text, at },
      ),
    };
  }
  const id = newId();
  const body = note.jarId ? { text: note.text, jar_id: note.jarId } : { text: note.text };
  return {
    id,
    outcome: writeWins(
      context,
      { method: "PUT", path: `/wins/memories/${id}`, body },
      { kind: "add", id, text: note.text, at, ...(note.jarId ? { jarId: note.jarId } : {}) },
    ),
  };
}

export function deleteWin(context: WinsWriteContext, id: string): Promise<WriteOutcome> {
  return writeWins(
    context,
    { method: "DELETE", path: `/wins/memories/${id}`, body: null },
    { kind: "delete", id },
  );
}

export function updateJar(
  context: WinsWriteContext,
  id: string,
  fields: { name?: string | null; featured?: true },
): Promise<WriteOutcome> {
  const body: Record<string, unknown> = {};
  if (fields.name !== undefined) body.name = fields.name ?? "";
  if (fields.featured) body.featured = true;
  return writeWins(
    context,
    { method: "PATCH", path: `/wins/jars/${id}`, body },
    { kind: "jar", id, ...fields },
  );
}
