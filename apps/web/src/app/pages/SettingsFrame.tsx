import { Link, Outlet, useLocation } from "@tanstack/react-router";
import { useTranslation } from "react-i18next";
import { isDesktopShell } from "../../desktop/shell";

const sections = [
  { to: "/settings/account", key: "account" },
  { to: "/settings/appearance", key: "appearance" },
  { to: "/settings/desktop", key: "desktop", desktopOnly: true },
  { to: "/settings/notifications", key: "notifications" },
  { to: "/settings/privacy", key: "privacy" },
] as const;

export function SettingsFrame() {
  const { t } = useTranslation("common");
  const { pathname } = useLocation();
  return (
    <div className="qm-settings">
      <nav className="qm-settings__nav" aria-label={t("settingsNav.label")}>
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
