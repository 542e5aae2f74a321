// Hands the pocket page and the capture window their writes: the pocket's
// own runner, the target writer and the two flows built on them.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { newId } from "../../core/outbox/newId";
import { queueMutation, submitMutation } from "../../core/sync/sync";
import { createWriter, type WriteNotice } from "../../core/sync/write";
import { useToday } from "../../core/time/TodayProvider";
import { createPocketFlows, type PocketTexts } from "./flows";

/**
 * The pocket's writes. `queueFirst` (the capture window) stores every change
 * in the outbox before answering, so a window closed at once loses nothing.
 */
export function usePocketFlows(options: { queueFirst?: boolean } = {}) {
  const queryClient = useQueryClient();
  const { t } = useTranslation("pocket");
  const { t: habitT } = useTranslation("habits");
  const today = useToday();
  const queueFirst = options.queueFirst ?? false;
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  return useMemo(() => {
    const submit = queueFirst ? queueMutation : submitMutation;
    const texts: PocketTexts = (key, values) => t(key, values);
    return createPocketFlows({
      queryClient,
      submit,
      write: createWriter({
        queryClient,
        submit,
        notify,
        describe: (error) => describeError(error),
      }),
      texts,
      habitTexts: (key, values) => habitT(key, values),
      toast: (request) => toasts.show(request),
      describe: (error) => describeError(error),
      today: () => today,
      now: () => new Date().toISOString(),
      newId,
    });
  }, [queryClient, queueFirst, t, habitT, notify, today]);
}
