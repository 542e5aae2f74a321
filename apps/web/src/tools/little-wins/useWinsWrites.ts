import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { useWriter } from "../../core/sync/useWriter";
import type { WriteNotice } from "../../core/sync/write";
import type { WinsWriteContext } from "./api";

/** The wins' write context for any page or window that shows a jar. */
export function useWinsWriteContext(): WinsWriteContext {
  const queryClient = useQueryClient();
  const { t } = useTranslation("wins");
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  const write = useWriter(notify);
  return useMemo(
    () => ({
      queryClient,
      write,
      label: t("title"),
      failure: t("saveFailed"),
      notLoaded: t("notLoaded"),
      notify,
      now: () => new Date().toISOString(),
    }),
    [queryClient, write, notify, t],
  );
}
