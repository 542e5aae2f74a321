// The export section's state: which job the page follows, what the service
// says about it, and the device's memory of the last job and the hourly limit.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { describeError } from "../core/api/describeError";
import { isApiError } from "../core/api/errors";
import {
  exportKey,
  exportQueryMeta,
  fetchExport,
  fetchLatestExport,
  latestExportKey,
  requestExport,
} from "./api";
import {
  clearLimit,
  forgetExportId,
  storeExportId,
  storeLimit,
  storedExportId,
  storedLimit,
} from "./exportMemory";
import { exportView, jobToFollow, limitAfterRefusal, pollInterval } from "./model/exportView";
import type { ExportJob } from "./model/types";
import { useBusy } from "./useBusy";

const isNotFound = (error: unknown) => isApiError(error) && error.status === 404;

const pollFollowed = (query: { state: { data?: ExportJob } }) =>
  pollInterval(query.state.data ?? null, Date.now());

export function useExport(account: string, link: string | undefined, now: number) {
  const queryClient = useQueryClient();
  const [requested, setRequested] = useState<string | null>(null);
  const [stored, setStored] = useState(() => storedExportId(account));
  const [limit, setLimit] = useState(() => storedLimit(account));
  const [runningElsewhere, setRunningElsewhere] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [requesting, run] = useBusy();

  const remember = (job: ExportJob) => {
    queryClient.setQueryData(exportKey(job.id), job);
    storeExportId(account, job.id);
    setStored(job.id);
  };

  const loadLatest = async () => {
    const job = await fetchLatestExport();
    if (job) remember(job);
    return job;
  };

  const latest = useQuery({
    queryKey: latestExportKey,
    queryFn: loadLatest,
    enabled: link === undefined && requested === null,
    meta: exportQueryMeta,
    staleTime: 0,
  });

  const choice = jobToFollow({ requested, link, latest: latest.data?.id, stored });
  const loadFollowed = async () => {
    const id = choice.id ?? "";
    try {
      const loaded = await fetchExport(id);
      // A job named by a link is remembered once it has loaded.
      if (storedExportId(account) !== loaded.id) storeExportId(account, loaded.id);
      return loaded;
    } catch (error) {
      // The remembered job is gone at the service: forget it.
      if (isNotFound(error) && !choice.fromLink && id === storedExportId(account)) {
        forgetExportId(account);
        setStored(null);
      }
      throw error;
    }
  };
  const followed = useQuery({
    queryKey: exportKey(choice.id ?? ""),
    queryFn: loadFollowed,
    enabled: choice.id !== null,
    meta: exportQueryMeta,
    staleTime: 0,
    retry: (count, error) => count < 2 && !isNotFound(error),
    refetchInterval: pollFollowed,
  });
  const job = choice.id !== null ? (followed.data ?? null) : null;
  const missing = choice.id !== null && isNotFound(followed.error);

  const checking =
    job === null &&
    !missing &&
    ((latest.isLoading && link === undefined) || (choice.id !== null && followed.isLoading));

  const view = exportView({
    requesting,
    job,
    runningElsewhere,
    limitUntil: limit,
    unknownLink: choice.fromLink && missing,
    checking,
    now,
  });

  const request = () =>
    run(async () => {
      setFailure(null);
      try {
        const created = await requestExport();
        remember(created);
        setRequested(created.id);
        setRunningElsewhere(false);
        clearLimit(account);
        setLimit(null);
      } catch (error) {
        if (isApiError(error) && error.code === "rate_limited") {
          const until = limitAfterRefusal(Date.now(), error.retryAfter);
          storeLimit(account, until);
          setLimit(until);
        } else if (isApiError(error) && error.code === "export_already_running") {
          await followRunning();
        } else {
          setFailure(describeError(error));
        }
      }
    });

  const followRunning = async () => {
    if (job?.status === "pending") {
      await followed.refetch();
      return;
    }
    try {
      const newest = await queryClient.fetchQuery({
        queryKey: latestExportKey,
        queryFn: loadLatest,
        staleTime: 0,
        meta: exportQueryMeta,
      });
      if (newest?.status === "pending") {
        setRequested(newest.id);
        setRunningElsewhere(false);
      } else {
        setRunningElsewhere(true);
      }
    } catch (error) {
      setFailure(describeError(error));
    }
  };

  /** The job with a link that is still good for a while, fetched anew when needed. */
  const freshJob = async (): Promise<ExportJob | null> => {
    if (!choice.id) return null;
    const id = choice.id;
    return queryClient.fetchQuery({
      queryKey: exportKey(id),
      queryFn: () => fetchExport(id),
      staleTime: 0,
      meta: exportQueryMeta,
    });
  };

  return { view, job, request, failure, freshJob };
}
