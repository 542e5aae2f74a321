import { Button, Sheet, qmClass, useNow } from "@quillmoor/ui";
import { CloudOff, CloudUpload, RefreshCw, TriangleAlert } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../format/useFormat";
import type { Outbox } from "../outbox/engine";
import type { ConnectionState } from "../outbox/types";
import { outbox as appOutbox } from "./sync";
import { syncStatusView } from "./syncStatus";
import { useOutboxSnapshot } from "./useSync";
import "./sync.css";

const icons: Record<Exclude<ConnectionState, "online">, typeof CloudOff> = {
  offline: CloudOff,
  pending: CloudUpload,
  syncing: RefreshCw,
  error: TriangleAlert,
};

const lastSyncedRefreshMs = 15_000;

interface SyncIndicatorProps {
  outbox?: Outbox;
}

/** Shown while changes wait, fail or cannot leave the device; opens the "Sync status" sheet. */
export function SyncIndicator({ outbox = appOutbox }: SyncIndicatorProps) {
  const { t } = useTranslation("common");
  const snapshot = useOutboxSnapshot(outbox);
  const view = syncStatusView(snapshot);
  const [open, setOpen] = useState(false);
  const shown = view.label !== "online";
  if (!shown && !open) return null;
  const Icon = view.state === "online" ? CloudUpload : icons[view.state];
  const label = t(`sync.${view.label}`, { count: view.count });
  const detail = view.detail ? t(`sync.${view.detail}`) : undefined;

  return (
    <Sheet
      open={open}
      onOpenChange={setOpen}
      title={t("sync.sheetTitle")}
      description={detail}
      trigger={
        !shown ? undefined : (
          <button
            type="button"
            className={qmClass(
              "sync-indicator",
              `sync-indicator--${view.label === "othersWaiting" ? "pending" : view.state}`,
            )}
            title={detail}
          >
            <span className="qm-sync-indicator__dot" aria-hidden="true" />
            <Icon
              size={16}
              aria-hidden="true"
              className={view.state === "syncing" ? "qm-sync-indicator__spin" : undefined}
            />
            <span>{label}</span>
          </button>
        )
      }
    >
      <SyncStatusDetails outbox={outbox} />
    </Sheet>
  );
}

function SyncStatusDetails({ outbox }: { outbox: Outbox }) {
  const { t } = useTranslation("common");
  const format = useFormat();
  const now = useNow(lastSyncedRefreshMs);
  const snapshot = useOutboxSnapshot(outbox);
  const view = syncStatusView(snapshot);
  const status = t(`sync.${view.state === "syncing" ? "syncing" : view.label}`, {
    count: view.count,
  });
  const canSyncNow = snapshot.pending > 0 && snapshot.online && !snapshot.authRequired;

  return (
    <div className="qm-sync-status">
      <dl className="qm-sync-status__rows">
        <dt>{t("sync.status")}</dt>
        <dd>{status}</dd>
        <dt>{t("sync.lastSynced")}</dt>
        <dd>
          {snapshot.lastSyncedAt === null
            ? t("sync.notYet")
            : format.relative(snapshot.lastSyncedAt, now)}
        </dd>
        {snapshot.nextRetryAt !== null && snapshot.pending > 0 && (
          <>
            <dt>{t("sync.nextAttempt")}</dt>
            <dd>{format.relative(Math.max(snapshot.nextRetryAt, now.getTime()), now)}</dd>
          </>
        )}
      </dl>
      {canSyncNow && (
        <Button
          variant="quiet"
          loading={snapshot.syncing}
          icon={<RefreshCw size={16} aria-hidden="true" />}
          onClick={() => void outbox.retryNow()}
        >
          {t("sync.syncNow")}
        </Button>
      )}
      {snapshot.failed.length > 0 && (
        <section className="qm-sync-status__failed" aria-labelledby="qm-sync-not-saved">
          <h3 id="qm-sync-not-saved">{t("sync.notSavedList")}</h3>
          <ul>
            {snapshot.failed.map((entry) => (
              <li key={entry.seq}>
                <div>
                  <strong>{entry.label}</strong>
                  {entry.error?.title && <p>{entry.error.title}</p>}
                </div>
                <div className="qm-sync-status__actions">
                  <Button
                    size="sm"
                    variant="quiet"
                    onClick={() => void outbox.retryFailed(entry.seq)}
                  >
                    {t("sync.tryAgain")}
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    onClick={() => void outbox.dismissFailed(entry.seq)}
                  >
                    {t("sync.dismiss")}
                  </Button>
                </div>
              </li>
            ))}
          </ul>
        </section>
      )}
      {snapshot.others > 0 && (
        <section className="qm-sync-status__failed" aria-labelledby="qm-sync-others">
          <h3 id="qm-sync-others">{t("sync.othersList")}</h3>
          <ul>
            <li>
              <div>
                <strong>{t("sync.othersWaiting", { count: snapshot.others })}</strong>
                <p>{t("sync.othersDetail")}</p>
              </div>
              <div className="qm-sync-status__actions">
                <Button size="sm" variant="ghost" onClick={() => void outbox.dismissOthers()}>
                  {t("sync.dismiss")}
                </Button>
              </div>
            </li>
          </ul>
        </section>
      )}
    </div>
  );
}
