import { Button, FormAlert, RingChart, SettingsSection } from "@quillmoor/ui";
import { useSearch } from "@tanstack/react-router";
import { Archive, Download, WifiOff } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useDocumentTitle, useOffline } from "../app/hooks";
import type { PrivacySearch } from "../app/search";
import { describeError } from "../core/api/describeError";
import { useFormat } from "../core/format/useFormat";
import { useMe } from "../core/session/account";
import { downloadAddress } from "./api";
import { DeleteAccountSection } from "./components/DeleteAccountSection";
import {
  countdown,
  limitRing,
  linkUsable,
  tickInterval,
  type ExportView,
} from "./model/exportView";
import { sizeText } from "./model/size";
import { useBusy } from "./useBusy";
import { useExport } from "./useExport";
import "./account.css";

const viewTexts: Record<ExportView["kind"], string> = {
  requesting: "idle",
  idle: "idle",
  checking: "checking",
  pending: "pending",
  ready: "ready",
  expired: "expired",
  failed: "failed",
  limited: "limited",
  "running-elsewhere": "runningElsewhere",
  "unknown-link": "unknownLink",
};

const chips = ["account", "settings", "habits", "budget", "dashboard"] as const;

function ExportSection(props: { onView: (view: ExportView["kind"]) => void }) {
  const { t } = useTranslation("settings");
  const me = useMe();
  const format = useFormat();
  const offline = useOffline();
  const search: PrivacySearch = useSearch({ strict: false });
  const [now, setNow] = useState(() => Date.now());
  const { view, job, request, failure, freshJob } = useExport(me.id, search.export, now);
  const tick = tickInterval(view);
  const [downloading, runDownload] = useBusy();
  const [downloadFailure, setDownloadFailure] = useState<string | null>(null);
  const { onView } = props;

  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), tick);
    return () => clearInterval(timer);
  }, [tick]);
  useEffect(() => onView(view.kind), [onView, view.kind]);

  const key = viewTexts[view.kind];
  const title = t(`privacy.export.views.${key}.title`);
  const networkTitle = offline ? t("privacy.needsNetwork") : undefined;
  const time = (at: string | number, withDate: boolean) =>
    format.instant(
      at,
      me.timezone,
      withDate ? { dateStyle: "long", timeStyle: "short" } : { timeStyle: "short" },
    );

  const download = () =>
    void runDownload(async () => {
      setDownloadFailure(null);
      try {
        const usable = linkUsable(job, Date.now()) ? job : await freshJob();
        const url = usable?.download?.url;
        if (!url) {
          setDownloadFailure(t("privacy.export.noLink"));
          return;
        }
        window.location.assign(downloadAddress(url));
      } catch (error) {
        setDownloadFailure(describeError(error));
      }
    });

  const requestButton = (label: string) => (
    <Button
      loading={view.kind === "requesting"}
      disabled={offline}
      title={networkTitle}
      onClick={() => void request()}
    >
      {view.kind === "requesting" ? t("privacy.export.requesting") : label}
    </Button>
  );

  let text = t(`privacy.export.views.${key}.text`);
  let body: ReactNode = null;
  switch (view.kind) {
    case "idle":
    case "requesting":
    case "unknown-link":
      body = requestButton(t("privacy.export.request"));
      break;
    case "failed":
      body = requestButton(t("privacy.export.tryAgain"));
      break;
    case "expired":
      body = requestButton(t("privacy.export.requestNew"));
      break;
    case "pending": {
      const started = Date.parse(view.job.created_at);
      body = (
        <p className="qm-export__meta">
          {t("privacy.export.startedAt", { time: time(view.job.created_at, false) })}
          {!Number.isNaN(started) && (
            <>
              {" · "}
              <span className="qm-export__clock">
                {t("privacy.export.elapsed", { time: countdown(Math.max(0, now - started)) })}
              </span>
            </>
          )}
        </p>
      );
      break;
    }
    case "ready":
      text =
        view.until === null
          ? t("privacy.export.views.ready.textNoEnd")
          : t("privacy.export.views.ready.text", { date: time(view.until, true) });
      body = (
        <>
          <div className="qm-export__download">
            <Button
              icon={<Download size={16} />}
              loading={downloading}
              disabled={offline}
              title={networkTitle}
              onClick={download}
            >
              {downloading ? t("privacy.export.preparing") : t("privacy.export.download")}
            </Button>
            {view.job.size_bytes !== null && (
              <span className="qm-export__meta">
                {t("privacy.export.zipSize", {
                  size: sizeText(view.job.size_bytes, format.locale, (count) =>
                    t("privacy.export.bytes", { count }),
                  ),
                })}
              </span>
            )}
          </div>
          <p className="qm-export__note">{t("privacy.export.linkNote")}</p>
          {downloadFailure && <FormAlert>{downloadFailure}</FormAlert>}
        </>
      );
      break;
    case "limited": {
      const left = Math.max(0, view.until - now);
      body = (
        <div className="qm-export__limited">
          <RingChart
            value={limitRing(left)}
            max={1}
            label={t("privacy.export.ring")}
            valueText={countdown(left)}
            size={64}
          />
          <div>
            <p className="qm-export__meta">{t("privacy.export.nextIn")}</p>
            <p className="qm-export__clock qm-export__clock--large">{countdown(left)}</p>
          </div>
          <Button disabled>
            {t("privacy.export.availableIn", { countdown: countdown(left) })}
          </Button>
        </div>
      );
      break;
    }
    case "running-elsewhere":
    case "checking":
      break;
  }

  return (
    <SettingsSection title={t("privacy.export.title")} index={0}>
      <div id="export" className="qm-export" tabIndex={-1} data-view={view.kind}>
        <div className="qm-export__state">
          <span className="qm-export__icon" aria-hidden="true">
            <Archive size={22} />
          </span>
          <div>
            <h3 className="qm-export__title">{title}</h3>
            <p className="qm-export__text">{text}</p>
          </div>
        </div>
        <p className="qm-visually-hidden" aria-live="polite">
          {title}
        </p>
        {body}
        {failure && <FormAlert>{failure}</FormAlert>}
        <div className="qm-export__included">
          <p className="qm-export__meta">{t("privacy.export.included")}</p>
          <ul className="qm-export__chips">
            {chips.map((chip) => (
              <li key={chip} className="qm-export__chip">
                {t(`privacy.export.chips.${chip}`)}
              </li>
            ))}
          </ul>
        </div>
      </div>
    </SettingsSection>
  );
}

export function PrivacyPage() {
  const { t } = useTranslation("settings");
  const offline = useOffline();
  const [exportKind, setExportKind] = useState<ExportView["kind"]>("checking");
  useDocumentTitle(t("privacy.title"));

  // The mail's link ends in #export; the section appears only after the page has loaded.
  useEffect(() => {
    if (window.location.hash !== "#export") return;
    const timer = setTimeout(() => document.getElementById("export")?.scrollIntoView(), 50);
    return () => clearTimeout(timer);
  }, []);

  return (
    <div className="qm-account">
      <h2 className="qm-visually-hidden">{t("privacy.title")}</h2>
      {offline && (
        <p className="qm-account__offline" role="status">
          <WifiOff size={16} aria-hidden="true" /> {t("privacy.offline")}
        </p>
      )}
      <ExportSection onView={setExportKind} />
      <DeleteAccountSection exportKind={exportKind} />
    </div>
  );
}
