import { useSlidingIndicator } from "@quillmoor/ui";
import { Link, Outlet, useLocation } from "@tanstack/react-router";
import { useRef } from "react";
import { useTranslation } from "react-i18next";
import { isDesktopShell } from "../../desktop/shell";

const sections = [
  { to: "/settings/account", key: "account" },
  { to: "/settings/appearance", key: "appearance" },
  { to: "/settings/notifications", key: "notifications" },
  { to: "/settings/desktop", key: "desktop", desktopOnly: true },
  { to: "/settings/privacy", key: "privacy" },
] as const;

export function SettingsFrame() {
  const { t } = useTranslation("common");
  const { pathname } = useLocation();
  const bar = useRef<HTMLElement>(null);
  const pill = useSlidingIndicator(bar, '[aria-current="page"]');
  return (
    <div className="qm-settings">
      <header className="qm-settings__header">
        <p className="qm-settings__eyebrow">{t("settingsNav.eyebrow")}</p>
        <h1 className="qm-settings__title">{t("settingsNav.title")}</h1>
      </header>
      <nav ref={bar} className="qm-settings__nav" aria-label={t("settingsNav.label")}>
        {pill && (
          <span
            className="qm-settings__pill"
            aria-hidden="true"
            style={{ transform: `translateX(${pill.left}px)`, width: pill.width }}
          />
        )}
        {sections
          .filter((section) => !("desktopOnly" in section) || isDesktopShell)
          .map((section) => (
            <Link
              key={section.to}
              to={section.to}
              className="qm-settings__link"
              aria-current={pathname.startsWith(section.to) ? "page" : undefined}
            >
              {t(`settingsNav.${section.key}`)}
            </Link>
          ))}
      </nav>
      <div className="qm-settings__content">
        <Outlet />
      </div>
    </div>
  );
}
