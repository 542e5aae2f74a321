// The urn query and its two writes. Neither write takes an argument or sends
// a body: nothing of what was written on the sheet can reach a request, the
// outbox or the cache from here.
import { useQuery } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { localChange } from "../../core/sync/write";
import type { WriteNotice, WriteOutcome, Writer } from "../../core/sync/write";
import { burnt, scattered } from "./model/urn";
import type { Urn } from "./model/urn";

export const urnQueryKey = ["burn", "urn"] as const;

export async function fetchUrn(): Promise<Urn> {
  const answer = await api.get<{ data?: Urn }>("/burn");
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

export function useUrn() {
  return useQuery({ queryKey: urnQueryKey, queryFn: fetchUrn });
}

export interface UrnWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** "Burn it" and "Your ash", translated: shown when a queued change is refused later. */
  labels: { burn: string; scatter: string };
  /** "The ash could not be scattered", translated. */
  scatterFailed: string;
  notify: (notice: WriteNotice) => void;
  now: () => string;
}

function writeUrn(
  context: UrnWriteContext,
  path: "/burn" | "/burn/scatter",
  label: string,
  change: (urn: Urn, at: string) => Urn,
  failure?: string,
): Promise<WriteOutcome> {
  const { queryClient } = context;
  const at = context.now();
  return context.write({
    queryKey: urnQueryKey,
    label,
    requests: [{ method: "POST", path, body: null }],
    invalidate: [urnQueryKey],
    local: [localChange<Urn>(urnQueryKey, (urn) => change(urn, at))],
    readAnswer: ([result]) => {
      const answered = result && !result.queued ? (result.data as { data?: Urn })?.data : null;
      if (answered) queryClient.setQueryData(urnQueryKey, answered);
    },
    ...(failure ? { failure } : {}),
  });
}

/** One more portion of ash. A failure shows nothing: the sheet has burnt regardless. */
export function burnOne(context: UrnWriteContext): Promise<WriteOutcome> {
  return writeUrn(context, "/burn", context.labels.burn, burnt);
}

export function scatterAsh(context: UrnWriteContext): Promise<WriteOutcome> {
  return writeUrn(
    context,
    "/burn/scatter",
    context.labels.scatter,
    scattered,
    context.scatterFailed,
  );
}
