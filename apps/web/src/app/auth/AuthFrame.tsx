import { BrandMark, Notice } from "@quillmoor/ui";
import { Outlet } from "@tanstack/react-router";
import { WifiOff } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useFrameWorld } from "../../appearance/ThemeProvider";
import { AmbientBackdrop } from "../../atmosphere/Atmosphere";
import { useOffline } from "../hooks";

/** The signed-out frame: the quill world for as long as it is shown, and a calm backdrop. */
export function AuthFrame() {
  const { t } = useTranslation("auth");
  // The provider puts the account's world back when the frame goes: the
  // world at mount may be stale by then (a sign-in changes it).
  useFrameWorld("quill");
  return (
    <div className="qm-auth" data-theme="quill">
      <AmbientBackdrop world="quill" petals />
      <div className="qm-auth__column">
        <BrandMark size="md" tagline={t("frame.tagline")} className="qm-auth__brand" />
        <main id="main" tabIndex={-1} className="qm-auth__card">
          <Outlet />
        </main>
      </div>
    </div>
  );
}

export function AuthHeading(props: { eyebrow?: string; title: string; lead?: ReactNode }) {
  return (
    <header className="qm-auth__heading">
      {props.eyebrow && <p className="qm-auth__eyebrow">{props.eyebrow}</p>}
      <h1 className="qm-auth__title">{props.title}</h1>
      {props.lead && <p className="qm-auth__lead">{props.lead}</p>}
    </header>
  );
}

/** Shown at the top of a form whose submit needs the service. */
export function OfflineNotice(props: { text: string }) {
  if (!useOffline()) return null;
  return (
    <Notice tone="attention" icon={<WifiOff size={18} aria-hidden="true" />}>
      {props.text}
    </Notice>
  );
}
