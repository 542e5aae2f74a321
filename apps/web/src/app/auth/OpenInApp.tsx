import { useLocation } from "@tanstack/react-router";
import { ExternalLink } from "lucide-react";
import { useTranslation } from "react-i18next";
import { config } from "../../core/config";
import { isDesktopShell } from "../../desktop/shell";
import { openInAppAddress } from "./openInApp";

/** Lets a mail link opened in the browser continue in the desktop app. */
export function OpenInApp() {
  const { t } = useTranslation("auth");
  const location = useLocation();
  if (isDesktopShell) return null;
  const address = openInAppAddress(config.desktopScheme, location.pathname, location.search);
  if (!address) return null;
  return (
    <div className="qm-auth__open-in-app">
      <a href={address} className="qm-auth__link">
        <ExternalLink size={16} aria-hidden="true" /> {t("openInApp.link")}
      </a>
      <p className="qm-auth__hint">{t("openInApp.hint")}</p>
    </div>
  );
}
