import { keepPreviousData, useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { api } from "../../core/api/api";
import { newId } from "../../core/outbox/newId";
import { submitMutation } from "../../core/sync/sync";
import { useToday } from "../../core/time/TodayProvider";
import {
  combinedStatus,
  createViewBuilder,
  entriesRange,
  habitQueryKeys,
  splitViews,
  type CombinedStatus,
} from "./model/reads";
import type { HabitView } from "./model/projection";
import { fetchEntries, fetchHabitList } from "./api";
import { createHabitWrites, type HabitNotice, type HabitWrites } from "./writes";

// Thin adapters between the pure model and the query cache.

export function useHabitList() {
  return useQuery({
    queryKey: habitQueryKeys.list,
    queryFn: ({ signal }) => fetchHabitList(api, signal),
  });
}

export interface HabitTracker {
  status: CombinedStatus;
  /** Why a read failed, when one did. */
  error: unknown;
  tracked: HabitView[];
  waiting: HabitView[];
  fetching: boolean;
  refetch: () => Promise<void>;
}

/** The tracker's combined read: the list, the entries of its range and the views. */
export function useHabitTracker(): HabitTracker {
  const today = useToday();
  const list = useHabitList();
  const range = entriesRange(list.data ?? [], today);
  const entries = useQuery({
    queryKey: habitQueryKeys.entries(range.from),
    queryFn: ({ signal }) => fetchEntries(api, range, signal),
    enabled: list.data !== undefined,
    // The previous range's entries stay shown while a new range loads.
    placeholderData: keepPreviousData,
  });
  const [builder] = useState(createViewBuilder);
  const views = useMemo(
    () => builder(list.data ?? [], entries.data ?? []),
    [builder, list.data, entries.data],
  );
  const { refetch: refetchList } = list;
  const { refetch: refetchEntries } = entries;
  const refetch = useCallback(async () => {
    await Promise.all([refetchList(), refetchEntries()]);
  }, [refetchList, refetchEntries]);
  const split = useMemo(() => splitViews(views), [views]);
  return {
    status: combinedStatus(list, entries),
    error: list.error ?? entries.error,
    ...split,
    fetching: list.isFetching || entries.isFetching,
    refetch,
  };
}

/** The habit write set, reporting failures through `notify`. */
export function useHabitWrites(notify: (notice: HabitNotice) => void): HabitWrites {
  const queryClient = useQueryClient();
  const { t } = useTranslation("habits");
  const today = useToday();
  return useMemo(
    () =>
      createHabitWrites({
        queryClient,
        submit: submitMutation,
        texts: (key, values) => t(key, values),
        notify,
        today: () => today,
        now: () => new Date().toISOString(),
        newId,
      }),
    [queryClient, t, notify, today],
  );
}
