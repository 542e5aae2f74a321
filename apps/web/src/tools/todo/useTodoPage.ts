// What every part of the page needs: the board's reading context, the words
// of the labels and the three writes with their error notice.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { fallbackLanguage } from "../../core/i18n/languages";
import { useTimeZone } from "../../core/time/TodayProvider";
import { wallClockInZone } from "../../core/time/wallClock";
import { deviceTimeZone } from "../../core/time/zones";
import { useWriter } from "../../core/sync/useWriter";
import type { WriteNotice } from "../../core/sync/write";
import { createTodo, deleteTodo, todoQueryKey, updateTodo, type TodoWriteContext } from "./api";
import type { CreateTodoInput, TodoChanges } from "./model/changes";
import type { LabelWords } from "./model/labels";
import type { ReadContext } from "./model/rules";

function clockText(timeZone: string, at: number): string {
  const { hour, minute } = wallClockInZone(at, timeZone);
  return `${String(hour).padStart(2, "0")}:${String(minute).padStart(2, "0")}`;
}

/** HH:MM in the account's zone, refreshed every minute for the overdue marks. */
export function useCurrentTime(): string {
  const timeZone = useTimeZone();
  const [at, setAt] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setAt(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return clockText(timeZone, at);
}

export interface TodoPageContext extends ReadContext {
  now: string;
  locale: string;
  words: LabelWords;
}

export function useReadContext(today: string): TodoPageContext {
  const { t, i18n } = useTranslation("todo");
  const now = useCurrentTime();
  const locale = i18n.resolvedLanguage ?? i18n.language ?? fallbackLanguage;
  return useMemo(
    () => ({
      today,
      now,
      locale,
      deviceZone: deviceTimeZone(),
      words: {
        since: (day: string) => t("since", { day }),
        yesterday: t("yesterday"),
        today: t("views.today"),
        tomorrow: t("views.tomorrow"),
      },
    }),
    [today, now, locale, t],
  );
}

export interface TodoWrites {
  create: (input: CreateTodoInput) => void;
  update: (id: string, changes: TodoChanges) => void;
  remove: (id: string) => void;
}

export function useTodoWrites(): TodoWrites {
  const queryClient = useQueryClient();
  const { t } = useTranslation("todo");
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  const write = useWriter(notify);
  return useMemo(() => {
    const context: TodoWriteContext = {
      queryClient,
      write,
      label: t("title"),
      failure: t("saveFailed"),
      now: () => new Date().toISOString(),
    };
    // The page offers no change before the board is there; a window that lost
    // it meanwhile says so rather than queue a change it cannot show.
    const whenLoaded = (run: () => unknown) => {
      if (queryClient.getQueryData(todoQueryKey)) void run();
      else notify({ tone: "error", title: t("saveFailed"), text: t("notLoaded") });
    };
    return {
      create: (input) => whenLoaded(() => createTodo(context, input)),
      update: (id, changes) => whenLoaded(() => updateTodo(context, id, changes)),
      remove: (id) => whenLoaded(() => deleteTodo(context, id)),
    };
  }, [queryClient, write, notify, t]);
}
