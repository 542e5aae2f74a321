// What the desktop program adds to the signed-in frame of its main window:
// the tray's words, the close question, the quick-capture shortcut, opening
// an address from a notice, the to-do window at start and the update notice.
import { Button, Dialog, Notice } from "@quillmoor/ui";
import { useNavigate } from "@tanstack/react-router";
import { Download } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { showToast } from "../app/toasts";
import { useAccountQuery } from "../core/session/account";
import {
  claimTodoAtStart,
  inAppPath,
  readCloseChoice,
  readTodoAtStart,
  storeCloseChoice,
} from "./desktopSettings";
import { openFloatingWindow, prepareFloatingWindow } from "./floating";
import { desktop, signInMemory, type DesktopClient } from "./shell";

// Long enough for the main page to draw and fetch first.
const captureStandbyMs = 3000;

export const updateFirstCheckMs = 5000;
export const updateEveryMs = 21_600_000;

/** Subscribes for as long as the component lives; a late subscription is ended at once. */
function useShellEvent(
  client: DesktopClient,
  event: string,
  handler: (payload: unknown) => void,
): void {
  useEffect(() => {
    let ended = false;
    let unlisten: (() => void) | undefined;
    client
      .listen(event, handler)
      .then((stop) => {
        if (ended) stop();
        else unlisten = stop;
      })
      .catch(() => undefined);
    return () => {
      ended = true;
      unlisten?.();
    };
  }, [client, event, handler]);
}

function useTrayTexts(client: DesktopClient): void {
  const { t } = useTranslation("common");
  const open = t("tray.open");
  const quit = t("tray.quit");
  useEffect(() => {
    void client.tray.labels(open, quit).catch(() => undefined);
  }, [client, open, quit]);
}

function useTodoWindowAtStart(): void {
  const { t, ready } = useTranslation("todo", { useSuspense: false });
  // Fetched after this frame mounted: the account is current, not a restored copy.
  const [mountedAt] = useState(() => Date.now());
  const account = useAccountQuery();
  const fetched = account.dataUpdatedAt >= mountedAt && account.data != null;
  useEffect(() => {
    if (!fetched || !ready) return;
    const view = readTodoAtStart();
    if (!view || !claimTodoAtStart()) return;
    void openFloatingWindow("todo", view, t("float.title"));
  }, [fetched, ready, t]);
}

/** Says once per run that the sign-in cannot be remembered on this computer. */
function useMemoryOnlyNotice(): void {
  const { t } = useTranslation("common");
  const text = t("desktop.noSecretStore");
  useEffect(() => {
    const tell = () =>
      showToast({ id: "sign-in-memory", tone: "attention", title: text, duration: 12_000 });
    if (signInMemory.get()) tell();
    return signInMemory.subscribe(tell);
  }, [text]);
}

/** A download always ends with a word: written where, refused, or failed. */
function useDownloadNotices(client: DesktopClient): void {
  const { t } = useTranslation("common");
  const onDownload = useCallback(
    (payload: unknown) => {
      const details = (typeof payload === "object" && payload !== null ? payload : {}) as {
        state?: string;
        file?: string;
        path?: string;
      };
      if (details.state === "completed") {
        showToast({
          tone: "success",
          title: t("desktop.download.done", { file: details.file ?? "" }),
          description: details.path,
          worthSaying: true,
        });
      } else if (details.state === "cancelled") {
        showToast({ tone: "info", title: t("desktop.download.cancelled") });
      } else {
        showToast({ tone: "error", title: t("desktop.download.failed") });
      }
    },
    [t],
  );
  useShellEvent(client, "quill://download", onDownload);
}

/** A print that did not reach the printer is said, never dropped unseen. */
function usePrintNotices(client: DesktopClient): void {
  const { t } = useTranslation("common");
  const onPrint = useCallback(
    (payload: unknown) => {
      const state = (payload as { state?: unknown } | null)?.state;
      if (state === "failed") showToast({ tone: "error", title: t("desktop.print.failed") });
    },
    [t],
  );
  useShellEvent(client, "quill://print", onPrint);
}

function CloseQuestion(props: { client: DesktopClient }) {
  const { t } = useTranslation("common");
  const [asking, setAsking] = useState(false);
  const onAsked = useCallback(() => setAsking(true), []);
  useShellEvent(props.client, "quill://close-asked", onAsked);
  const choose = (tray: boolean) => {
    setAsking(false);
    storeCloseChoice(tray);
    void props.client.tray.closeChoice(tray, true).catch(() => undefined);
  };
  return (
    <Dialog
      open={asking}
      onOpenChange={setAsking}
      title={t("desktop.close.title")}
      description={t("desktop.close.description")}
      size="sm"
      footer={
        <>
          <Button variant="quiet" onClick={() => choose(false)}>
            {t("desktop.close.quit")}
          </Button>
          <Button onClick={() => choose(true)}>{t("desktop.close.keep")}</Button>
        </>
      }
    >
      <p>{t("desktop.close.body")}</p>
    </Dialog>
  );
}

/** The capture window waits hidden once the main window has settled. */
function useCaptureStandby(title: string) {
  // The title is only the window's first one; a later language keeps the window.
  const firstTitle = useRef(title);
  useEffect(() => {
    const make = () => void prepareFloatingWindow("capture", firstTitle.current);
    const timer = setTimeout(make, captureStandbyMs);
    return () => clearTimeout(timer);
  }, []);
}

/** Mounted by the signed-in frame; does anything only in the shell's main window. */
export function DesktopHooks() {
  if (!desktop || desktop.label() !== "main") return null;
  return <MainWindowHooks client={desktop} />;
}

function MainWindowHooks({ client }: { client: DesktopClient }) {
  const { t } = useTranslation("common");
  const navigate = useNavigate();
  useTrayTexts(client);
  useEffect(() => {
    const choice = readCloseChoice();
    if (choice !== null) void client.tray.closeChoice(choice, false).catch(() => undefined);
  }, [client]);
  const pocketTitle = t("bar.pages.pocket.title");
  const onCapture = useCallback(
    () => void openFloatingWindow("capture", "capture", pocketTitle),
    [pocketTitle],
  );
  useShellEvent(client, "quill://quick-capture", onCapture);
  useCaptureStandby(pocketTitle);
  const onOpen = useCallback(
    (payload: unknown) => {
      const path = inAppPath(payload);
      if (path) void navigate({ href: path });
    },
    [navigate],
  );
  useShellEvent(client, "quill://open", onOpen);
  useTodoWindowAtStart();
  useMemoryOnlyNotice();
  useDownloadNotices(client);
  usePrintNotices(client);
  return <CloseQuestion client={client} />;
}

/** The update notice: checked 5 s after start and every 6 hours. */
export function UpdateNotice() {
  const { t } = useTranslation("common");
  const [version, setVersion] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (!desktop || desktop.label() !== "main") return;
    const client = desktop;
    const check = () =>
      void client.updates
        .check()
        .then(setVersion)
        .catch(() => undefined);
    const first = setTimeout(check, updateFirstCheckMs);
    const every = setInterval(check, updateEveryMs);
    return () => {
      clearTimeout(first);
      clearInterval(every);
    };
  }, []);
  if (!version || !desktop) return null;
  const client = desktop;
  const install = async () => {
    setBusy(true);
    try {
      await client.updates.install();
    } catch {
      setBusy(false);
      showToast({ id: "update-failed", tone: "error", title: t("desktop.update.failed") });
    }
  };
  return (
    <Notice
      tone="info"
      icon={<Download size={18} />}
      action={
        <Button size="sm" loading={busy} onClick={() => void install()}>
          {busy ? t("desktop.update.busy") : t("desktop.update.action")}
        </Button>
      }
    >
      {t("desktop.update.text", { version })}
    </Notice>
  );
}
