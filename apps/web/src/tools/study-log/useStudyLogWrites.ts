// The study log's writes with the page's notices, for the log page, the
// timer card and the floating timer.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { useWriter } from "../../core/sync/useWriter";
import type { WriteNotice } from "../../core/sync/write";
import type { StudyLogWriteContext } from "./api";

export function useStudyLogContext(failureKey = "saveFailed"): StudyLogWriteContext {
  const queryClient = useQueryClient();
  const { t } = useTranslation("studyLog");
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  const write = useWriter(notify);
  return useMemo(
    () => ({ queryClient, write, label: t("title"), failure: t(failureKey) }),
    [queryClient, write, t, failureKey],
  );
}
