import { useRouterState } from "@tanstack/react-router";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

const settleMs = 120;

/** Tells screen readers where they are after each page change and brings the focus to the page. */
export function RouteAnnouncer() {
  const { t } = useTranslation("common");
  const pathname = useRouterState({ select: (state) => state.location.pathname });
  const first = useRef(true);
  const [message, setMessage] = useState("");
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    const timer = setTimeout(() => {
      setMessage(document.title);
      const main = document.getElementById("main");
      if (main && !main.contains(document.activeElement)) main.focus({ preventScroll: true });
    }, settleMs);
    return () => clearTimeout(timer);
  }, [pathname]);
  return (
    <div
      className="qm-visually-hidden"
      role="status"
      aria-live="polite"
      aria-label={t("announce.region")}
    >
      {message}
    </div>
  );
}
