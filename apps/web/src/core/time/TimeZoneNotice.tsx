import { useState } from "react";
import { useTranslation } from "react-i18next";
import { deviceTimeZone, isSameTimeZone } from "./zones";

export const timeZoneNoticeDismissedKey = "qm.tzNoticeDismissed";

function dismissalOf(accountZone: string, deviceZone: string): string {
  return `${accountZone}|${deviceZone}`;
}

function readDismissal(): string | null {
  try {
    return sessionStorage.getItem(timeZoneNoticeDismissedKey);
  } catch {
    return null;
  }
}

function storeDismissal(value: string): void {
  try {
    sessionStorage.setItem(timeZoneNoticeDismissedKey, value);
  } catch {
    // Without session storage the notice simply stays hidden for this view.
  }
}

/** Whether the device and the account disagree about the time, and the person has not waved it off. */
export function shouldShowTimeZoneNotice(
  accountZone: string,
  deviceZone: string,
  dismissed: string | null,
  at: number = Date.now(),
): boolean {
  if (isSameTimeZone(accountZone, deviceZone, at)) return false;
  return dismissed !== dismissalOf(accountZone, deviceZone);
}

function zoneName(zone: string): string {
  return zone.replaceAll("_", " ");
}

export interface TimeZoneNoticeProps {
  /** The account's `timezone`. */
  accountTimeZone: string;
  /** Saves the device zone as the account's zone (the profile change). */
  onUseDeviceZone: (zone: string) => Promise<unknown>;
  /** The device's zone; the platform's own when left out. */
  deviceZone?: string;
}

export function TimeZoneNotice(props: TimeZoneNoticeProps) {
  const { t } = useTranslation("common");
  const device = props.deviceZone ?? deviceTimeZone();
  const account = props.accountTimeZone;
  const [dismissed, setDismissed] = useState(readDismissal);
  const [busy, setBusy] = useState(false);

  if (!shouldShowTimeZoneNotice(account, device, dismissed)) return null;

  const keep = () => {
    const value = dismissalOf(account, device);
    storeDismissal(value);
    setDismissed(value);
  };

  const useDevice = () => {
    setBusy(true);
    // The save reports its own failure; the notice only stops waiting.
    props.onUseDeviceZone(device).then(
      () => setBusy(false),
      () => setBusy(false),
    );
  };

  return (
    <section className="qm-notice qm-tz-notice" role="status" aria-live="polite">
      <p className="qm-notice__text">
        {t("timeZoneNotice.text", { device: zoneName(device), account: zoneName(account) })}
      </p>
      <div className="qm-notice__actions">
        <button
          type="button"
          className="qm-button qm-button--primary"
          onClick={useDevice}
          disabled={busy}
          aria-busy={busy}
        >
          {t("timeZoneNotice.useZone", { zone: zoneName(device) })}
        </button>
        <button type="button" className="qm-button" onClick={keep} disabled={busy}>
          {t("timeZoneNotice.keep")}
        </button>
      </div>
    </section>
  );
}
