import type { World } from "@quillmoor/tokens";
import {
  Button,
  Dialog,
  IconButton,
  Notice,
  Sheet,
  TopBarActionSlot,
  TopBarSlotProvider,
  useNow,
} from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { Link, Outlet, useLocation, useNavigate, useRouteContext } from "@tanstack/react-router";
import {
  CircleUser,
  Info,
  LayoutDashboard,
  LifeBuoy,
  LogOut,
  MailWarning,
  Menu,
  Power,
  Palette,
  Settings,
  Shield,
  Sparkles,
  WifiOff,
} from "lucide-react";
import { DropdownMenu, Popover } from "radix-ui";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { applyBackground, useBackground } from "../appearance/background";
import { WorldPickerPanel } from "../appearance/WorldPicker";
import { AmbientBackdrop } from "../atmosphere/Atmosphere";
import { api } from "../core/api/api";
import { useFormat } from "../core/format/useFormat";
import { MeProvider, useAccountQuery, type Me } from "../core/session/account";
import { signOut } from "../core/session/session";
import { SyncIndicator } from "../core/sync/SyncIndicator";
import { outbox } from "../core/sync/sync";
import { useConnectionState, useOutboxSnapshot } from "../core/sync/useSync";
import { TimeZoneNotice } from "../core/time/TimeZoneNotice";
import { DesktopHooks, UpdateNotice } from "../desktop/DesktopHooks";
import { desktop, openExternal, isDesktopShell } from "../desktop/shell";
import { useResendVerification } from "./hooks";
import { contentWidthOf, isCurrentEntry, pageKeyOf } from "./pageKeys";
import { showToast } from "./toasts";
import { useProfileChange } from "./useProfileChange";

/** Signs out, asking first when changes are still waiting to be sent. */
function useSignOutFlow() {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const snapshot = useOutboxSnapshot();
  const [waiting, setWaiting] = useState(0);
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  // Counted from the stored queue: another window's waiting changes go too.
  const request = async () => {
    const stored = await outbox
      .countStored()
      .catch(() => snapshot.pending + snapshot.failed.length + snapshot.others);
    setWaiting(stored);
    if (stored > 0) setAsking(true);
    else await leave();
  };
  const leave = async () => {
    setBusy(true);
    await signOut(queryClient);
    setAsking(false);
    await navigate({ to: "/login", search: { reason: "signed-out" }, replace: true });
  };
  return {
    waiting,
    asking,
    busy,
    setAsking,
    request: () => void request(),
    confirm: () => void leave(),
  };
}

function ProfileMenu(props: { me: Me; onSignOut: () => void }) {
  const { t } = useTranslation("common");
  const { me } = props;
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          className="qm-icon-button qm-top-bar__icon"
          aria-label={t("bar.profile")}
        >
          <CircleUser size={20} aria-hidden="true" />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="qm-menu qm-glass" align="end" sideOffset={8}>
          <DropdownMenu.Label className="qm-menu__label">
            <span className="qm-menu__eyebrow">{t("profile.signedInAs")}</span>
            <span className="qm-menu__name">{me.name ?? me.email}</span>
            {me.name && <span className="qm-menu__email">{me.email}</span>}
          </DropdownMenu.Label>
          <DropdownMenu.Separator className="qm-menu__separator" />
          <DropdownMenu.Item asChild className="qm-menu__item">
            <Link to="/settings/account">
              <Settings size={16} aria-hidden="true" /> {t("profile.settings")}
            </Link>
          </DropdownMenu.Item>
          <DropdownMenu.Item asChild className="qm-menu__item">
            <Link to="/settings/appearance">
              <Palette size={16} aria-hidden="true" /> {t("profile.appearance")}
            </Link>
          </DropdownMenu.Item>
          <DropdownMenu.Item asChild className="qm-menu__item">
            <Link to="/support">
              <LifeBuoy size={16} aria-hidden="true" /> {t("profile.support")}
            </Link>
          </DropdownMenu.Item>
          <DropdownMenu.Separator className="qm-menu__separator" />
          <DropdownMenu.Item className="qm-menu__item" onSelect={props.onSignOut}>
            <LogOut size={16} aria-hidden="true" /> {t("profile.logOut")}
          </DropdownMenu.Item>
          {desktop && (
            <DropdownMenu.Item
              className="qm-menu__item"
              onSelect={() => void desktop?.quit().catch(() => undefined)}
            >
              <Power size={16} aria-hidden="true" /> {t("desktop.quit")}
            </DropdownMenu.Item>
          )}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

function WorldPickerButton() {
  const { t } = useTranslation("common");
  const saveProfile = useProfileChange();
  return (
    <Popover.Root>
      <Popover.Trigger asChild>
        <button
          type="button"
          className="qm-icon-button qm-top-bar__icon"
          aria-label={t("bar.world")}
        >
          <Sparkles size={20} aria-hidden="true" />
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content className="qm-popover qm-glass" align="end" sideOffset={8}>
          <WorldPickerPanel
            onSaveWorld={(world: World) =>
              void saveProfile({ theme: world }).catch(() => undefined)
            }
          />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

function TopBar(props: { me: Me; onMenu: () => void; onSignOut: () => void }) {
  const { t } = useTranslation("common");
  const key = pageKeyOf(useLocation().pathname);
  return (
    <header className="qm-top-bar qm-glass">
      <IconButton label={t("ui.openNavigation")} icon={<Menu size={20} />} onClick={props.onMenu} />
      <div className="qm-top-bar__title">
        <span className="qm-top-bar__heading">{t(`bar.pages.${key}.title`)}</span>
        <span className="qm-top-bar__subtitle">{t(`bar.pages.${key}.subtitle`)}</span>
      </div>
      <TopBarActionSlot className="qm-top-bar__actions" />
      <SyncIndicator />
      <nav className="qm-top-bar__icons" aria-label={t("bar.actions")}>
        <Link to="/" className="qm-icon-button qm-top-bar__icon" aria-label={t("bar.dashboard")}>
          <LayoutDashboard size={20} aria-hidden="true" />
        </Link>
        <div className="qm-top-bar__slot" data-slot="notifications" />
        <WorldPickerButton />
        <ProfileMenu me={props.me} onSignOut={props.onSignOut} />
      </nav>
    </header>
  );
}

interface DrawerEntry {
  label: string;
  to: string;
  icon: ReactNode;
}

function NavigationDrawer(props: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  me: Me;
  onSignOut: () => void;
}) {
  const { t } = useTranslation("common");
  const { pathname } = useLocation();
  const close = () => props.onOpenChange(false);
  const groups: { title: string; entries: DrawerEntry[]; admin?: boolean }[] = [
    {
      title: t("nav.groups.main"),
      entries: [
        { label: t("nav.dashboard"), to: "/", icon: <LayoutDashboard size={18} /> },
        { label: t("nav.pocket"), to: "/pocket", icon: <Sparkles size={18} /> },
      ],
    },
    {
      title: t("nav.groups.quillmoor"),
      entries: [{ label: t("nav.about"), to: "/about", icon: <Info size={18} /> }],
      admin: props.me.role === "admin",
    },
    {
      title: t("nav.groups.account"),
      entries: [
        { label: t("nav.settings"), to: "/settings", icon: <Settings size={18} /> },
        { label: t("nav.support"), to: "/support", icon: <LifeBuoy size={18} /> },
      ],
    },
  ];

  const openAdmin = async () => {
    close();
    // A tab opened before the request is not blocked as a pop-up.
    const tab = isDesktopShell ? null : window.open("about:blank", "_blank");
    if (tab) tab.opener = null;
    try {
      const answer = await api.post<{ data?: { url?: string }; url?: string }>("/admin/handoff");
      const url = answer?.data?.url ?? answer?.url;
      if (typeof url !== "string" || url === "") throw new Error("No hand-off address");
      if (tab) tab.location.href = url;
      else openExternal(url);
    } catch {
      tab?.close();
      showToast({ id: "admin-handoff", tone: "error", title: t("nav.adminFailed") });
    }
  };

  return (
    <Sheet
      open={props.open}
      onOpenChange={props.onOpenChange}
      side="left"
      title={t("nav.title")}
      hideTitle
    >
      <nav className="qm-drawer" aria-label={t("ui.navigation")}>
        {groups.map((group) => (
          <section key={group.title} className="qm-drawer__group">
            <h2 className="qm-drawer__heading">{group.title}</h2>
            <ul className="qm-drawer__list">
              {group.entries.map((entry) => (
                <li key={entry.to}>
                  <Link
                    to={entry.to}
                    className="qm-drawer__entry"
                    aria-current={isCurrentEntry(pathname, entry.to) ? "page" : undefined}
                    onClick={close}
                  >
                    <span aria-hidden="true">{entry.icon}</span>
                    {entry.label}
                  </Link>
                </li>
              ))}
              {group.admin && (
                <li>
                  <button
                    type="button"
                    className="qm-drawer__entry"
                    onClick={() => void openAdmin()}
                  >
                    <Shield size={18} aria-hidden="true" />
                    {t("nav.admin")}
                  </button>
                </li>
              )}
            </ul>
          </section>
        ))}
        <button
          type="button"
          className="qm-drawer__entry qm-drawer__sign-out"
          onClick={() => {
            close();
            props.onSignOut();
          }}
        >
          <LogOut size={18} aria-hidden="true" />
          {t("nav.logOut")}
        </button>
      </nav>
    </Sheet>
  );
}

/** The newest time any cached query was updated, or null. */
function useNewestUpdate(): number | null {
  const queryClient = useQueryClient();
  const newest = queryClient
    .getQueryCache()
    .getAll()
    .reduce((latest, query) => Math.max(latest, query.state.dataUpdatedAt), 0);
  return newest > 0 ? newest : null;
}

function OfflineNotice() {
  const { t } = useTranslation("common");
  const format = useFormat();
  const now = useNow(60_000);
  const newest = useNewestUpdate();
  return (
    <Notice tone="attention" icon={<WifiOff size={18} />}>
      {newest
        ? t("notices.offlineSince", { time: format.relative(Math.min(newest, now.getTime()), now) })
        : t("notices.offline")}
    </Notice>
  );
}

function VerifyNotice(props: { me: Me }) {
  const { t } = useTranslation("common");
  const resend = useResendVerification();
  const offline = useConnectionState() === "offline";
  return (
    <Notice
      tone="info"
      icon={<MailWarning size={18} />}
      action={
        <Button
          size="sm"
          variant="quiet"
          loading={resend.busy}
          disabled={offline || resend.secondsLeft > 0}
          onClick={() => void resend.send()}
        >
          {resend.secondsLeft > 0
            ? t("notices.verify.resendIn", { seconds: resend.secondsLeft })
            : t("notices.verify.resend")}
        </Button>
      }
    >
      <span>{t("notices.verify.text", { email: props.me.email })}</span>
      {resend.sent && (
        <span role="status" className="qm-notices__detail">
          {" "}
          {t("notices.verify.sent", { email: props.me.email })}
        </span>
      )}
      {resend.error && (
        <span role="alert" className="qm-notices__detail">
          {" "}
          {resend.error}
        </span>
      )}
    </Notice>
  );
}

function Notices(props: { me: Me }) {
  const offline = useConnectionState() === "offline";
  const saveProfile = useProfileChange();
  return (
    <div className="qm-notices">
      {offline && <OfflineNotice />}
      {!props.me.email_verified && <VerifyNotice me={props.me} />}
      <TimeZoneNotice
        accountTimeZone={props.me.timezone}
        onUseDeviceZone={(zone) => saveProfile({ timezone: zone })}
      />
      <UpdateNotice />
    </div>
  );
}

function AppBackground() {
  const background = useBackground();
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (ref.current) applyBackground(ref.current, background);
  }, [background]);
  return (
    <div ref={ref} className="qm-shell__background qm-page-ground" aria-hidden="true">
      <AmbientBackdrop />
    </div>
  );
}

/** The signed-in frame around every page. */
export function AppShell() {
  const context: { me?: Me } = useRouteContext({ strict: false });
  const cached = useAccountQuery().data;
  const me = cached ?? context.me ?? null;
  const [drawerOpen, setDrawerOpen] = useState(false);
  const signOutFlow = useSignOutFlow();
  const { t } = useTranslation("common");
  const { pathname } = useLocation();
  const key = pageKeyOf(pathname);
  if (!me) return null;
  return (
    <MeProvider value={me}>
      <TopBarSlotProvider>
        <div className="qm-shell">
          <AppBackground />
          <TopBar me={me} onMenu={() => setDrawerOpen(true)} onSignOut={signOutFlow.request} />
          <NavigationDrawer
            open={drawerOpen}
            onOpenChange={setDrawerOpen}
            me={me}
            onSignOut={signOutFlow.request}
          />
          <Notices me={me} />
          <main
            id="main"
            tabIndex={-1}
            className="qm-shell__main"
            data-width={contentWidthOf(key)}
            data-page-key={key}
          >
            <Outlet />
          </main>
          <DesktopHooks />
          <Dialog
            open={signOutFlow.asking}
            onOpenChange={signOutFlow.setAsking}
            title={t("signOut.title")}
            description={t("signOut.text", { count: signOutFlow.waiting })}
            size="sm"
            hideClose
            footer={
              <>
                <Button variant="quiet" onClick={() => signOutFlow.setAsking(false)}>
                  {t("signOut.stay")}
                </Button>
                <Button variant="danger" loading={signOutFlow.busy} onClick={signOutFlow.confirm}>
                  {t("signOut.confirm")}
                </Button>
              </>
            }
          />
        </div>
      </TopBarSlotProvider>
    </MeProvider>
  );
}
