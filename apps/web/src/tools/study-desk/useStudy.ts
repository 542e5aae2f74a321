// What the study desk's pages share: the writes with their notices, the
// clock, the hidden banner and the texts for times.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { newId } from "../../core/outbox/newId";
import { useWriter } from "../../core/sync/useWriter";
import type { WriteNotice } from "../../core/sync/write";
import { createStudyWrites, type StudyWrites } from "./api";

const deviceNow = () => Date.now();
const deviceOnline = () => typeof navigator === "undefined" || navigator.onLine !== false;

export function useStudyWrites(): StudyWrites {
  const queryClient = useQueryClient();
  const { t } = useTranslation("study");
  const notify = useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
  const write = useWriter(notify);
  return useMemo(
    () =>
      createStudyWrites({
        queryClient,
        write,
        texts: (key, values) => t(key, values ?? {}),
        now: deviceNow,
        newId,
        online: deviceOnline,
      }),
    [queryClient, write, t],
  );
}

/** The device's clock in milliseconds, renewed every second while `ticking`. */
export function useTick(ticking: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!ticking) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [ticking]);
  return now;
}

const bannerKey = "qm.studyBannerHidden";

function readHidden(): string | null {
  try {
    return sessionStorage.getItem(bannerKey);
  } catch {
    return null;
  }
}

/** The session whose banner the person closed, for this browser session. */
export function useHiddenBanner(): [string | null, (sessionId: string) => void] {
  const [hidden, setHidden] = useState(readHidden);
  const hide = useCallback((sessionId: string) => {
    try {
      sessionStorage.setItem(bannerKey, sessionId);
    } catch {
      // The banner then stays hidden for this page only.
    }
    setHidden(sessionId);
  }, []);
  return [hidden, hide];
}
