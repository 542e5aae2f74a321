import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Button, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { toasts } from "../../app/toasts";
import { ToolBackdrop } from "../../atmosphere/Atmosphere";
import type { WriteNotice } from "../../core/sync/write";
import { useWriter } from "../../core/sync/useWriter";
import { burnOne, scatterAsh, useUrn } from "./api";
import type { UrnWriteContext } from "./api";
import { Ritual } from "./components/Ritual";
import { UrnPanel } from "./components/UrnPanel";
import "./burn.css";

export function BurnItPage() {
  const { t } = useTranslation("burn");
  const urn = useUrn();
  const queryClient = useQueryClient();
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  const write = useWriter(notify);
  const context = useMemo<UrnWriteContext>(
    () => ({
      queryClient,
      write,
      labels: { burn: t("title"), scatter: t("urn.title") },
      scatterFailed: t("urn.scatterFailed"),
      notify,
      now: () => new Date().toISOString(),
    }),
    [queryClient, write, notify, t],
  );

  return (
    <div className="qm-burn">
      <div className="qm-burn-backdrop" aria-hidden="true">
        <ToolBackdrop />
      </div>
      <PageHeader title={t("title")} />
      <div className="qm-burn-page" data-tour="finish">
        <Ritual onBurn={() => void burnOne(context)} />
        {urn.data ? (
          <UrnPanel urn={urn.data} onScatter={() => scatterAsh(context)} />
        ) : urn.isError ? (
          <ErrorState
            title={t("loadFailed")}
            action={<Button onClick={() => void urn.refetch()}>{t("tryAgain")}</Button>}
          />
        ) : (
          <div role="status" aria-label={t("loading")}>
            <Skeleton />
          </div>
        )}
      </div>
    </div>
  );
}
