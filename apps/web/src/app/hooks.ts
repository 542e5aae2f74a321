import { useEffect, useState } from "react";
import { documentTitle } from "@quillmoor/ui";
import { api } from "../core/api/api";
import { describeError } from "../core/api/describeError";
import { isApiError } from "../core/api/errors";
import { useOutboxSnapshot } from "../core/sync/useSync";

export function useDocumentTitle(title?: string): void {
  useEffect(() => {
    document.title = documentTitle(title);
  }, [title]);
}

/** Whether the outbox sees the service as unreachable (the browser reports offline). */
export function useOffline(): boolean {
  return !useOutboxSnapshot().online;
}

/** Seconds left of a countdown; start it with a number of seconds. */
export function useCountdown(): [number, (seconds: number) => void] {
  const [until, setUntil] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (until <= now) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [until, now]);
  const left = Math.max(0, Math.ceil((until - now) / 1000));
  const start = (seconds: number) => {
    const at = Date.now();
    setNow(at);
    setUntil(at + seconds * 1000);
  };
  return [left, start];
}

export const resendWaitSeconds = 60;

/** "Send a new link" for the confirmation mail, with its wait and its failure text. */
export function useResendVerification() {
  const [left, startCountdown] = useCountdown();
  const [busy, setBusy] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const send = async () => {
    setBusy(true);
    setError(null);
    try {
      await api.post("/auth/email/verification-notification");
      setSent(true);
      startCountdown(resendWaitSeconds);
    } catch (failure) {
      setSent(false);
      setError(describeError(failure));
      if (isApiError(failure) && failure.retryAfter) startCountdown(failure.retryAfter);
    } finally {
      setBusy(false);
    }
  };
  return { send, busy, sent, error, secondsLeft: left };
}
