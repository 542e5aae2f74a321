import "./app.css";
import type { QueryClient } from "@tanstack/react-query";
import { useIsRestoring, useQuery } from "@tanstack/react-query";
import { PersistQueryClientProvider } from "@tanstack/react-query-persist-client";
import { RouterProvider } from "@tanstack/react-router";
import { LazyMotion, MotionConfig } from "motion/react";
import { Tooltip } from "radix-ui";
import { useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ThemeProvider } from "../appearance/ThemeProvider";
import { config } from "../core/config";
import { AppInterfaceStrings } from "../core/i18n/AppInterfaceStrings";
import { followAccountLanguage } from "../core/i18n/i18n";
import { accountQueryOptions, readAccount } from "../core/session/account";
import { sendPendingSignOut } from "../core/session/pendingSignOut";
import { listenForSessionSignals, listenForSignOut } from "../core/session/session";
import { writeSessionAccount } from "../core/session/sessionSignal";
import { followAccount } from "../core/sync/accountOwner";
import { createAppSyncHandlers } from "../core/sync/appHandlers";
import type { AppCache } from "../core/sync/appCache";
import { outbox, setSyncHandlers, startSync } from "../core/sync/sync";
import { TodayProvider } from "../core/time/TodayProvider";
import { isDesktopShell } from "../desktop/shell";
import { registerServiceWorker } from "./pwa";
import { createAppRouter, type AppRouter } from "./router";
import { Toaster } from "./Toaster";
import { showToast } from "./toasts";

const loadMotionFeatures = () => import("motion/react").then((motion) => motion.domAnimation);

/** The account's language, world, text size and time zone over everything below. */
function AccountSettings(props: { children: ReactNode }) {
  const restoring = useIsRestoring();
  const account = useQuery({ ...accountQueryOptions, staleTime: 0, enabled: !restoring }).data;
  useEffect(() => {
    if (account) void followAccountLanguage(account.locale);
  }, [account]);
  if (restoring) return null;
  return (
    <ThemeProvider account={account ?? null}>
      <TodayProvider timeZone={account?.timezone}>{props.children}</TodayProvider>
    </ThemeProvider>
  );
}

function useAppWiring(queryClient: QueryClient, router: AppRouter): void {
  const { t } = useTranslation("common");
  useEffect(() => {
    const removeHandlers = setSyncHandlers(
      createAppSyncHandlers({
        queryClient,
        showToast,
        fetchAccount: () => readAccount(queryClient),
      }),
    );
    // The triggers live as long as the page; a second start is ignored.
    startSync();
    // The outbox sends only the changes of the account this page shows.
    const stopFollowing = followAccount(queryClient, (id) => {
      outbox.setOwner(id);
      if (id !== null && !isDesktopShell) writeSessionAccount(id);
    });
    const stopListening = listenForSignOut(queryClient, (redirect) => {
      void router.navigate({ to: "/login", search: redirect ? { redirect } : {} });
    });
    const stopSignals = listenForSessionSignals(queryClient, {
      goToSignedOut: () =>
        void router.navigate({ to: "/login", search: { reason: "signed-out" }, replace: true }),
      refreshRoute: () => void router.invalidate(),
    });
    // A sign-out made offline goes out as soon as the network is back.
    const sendSignOut = () => void sendPendingSignOut();
    window.addEventListener("online", sendSignOut);
    return () => {
      removeHandlers();
      stopFollowing();
      stopListening();
      stopSignals();
      window.removeEventListener("online", sendSignOut);
    };
  }, [queryClient, router]);

  useEffect(() => {
    if (config.mockApi || isDesktopShell) return;
    registerServiceWorker((activate) =>
      showToast({
        id: "pwa-update",
        tone: "info",
        title: t("pwa.ready"),
        duration: Infinity,
        action: { label: t("pwa.reload"), altText: t("pwa.reloadAlt"), run: activate },
      }),
    );
    // Registered once per page; the texts are read when the toast is shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}

function AppWithRouter(props: { queryClient: QueryClient }) {
  const [router] = useState(() => createAppRouter(props.queryClient));
  useAppWiring(props.queryClient, router);
  return (
    <MotionConfig reducedMotion="user">
      <LazyMotion features={loadMotionFeatures}>
        <Tooltip.Provider delayDuration={400} skipDelayDuration={250}>
          <AccountSettings>
            <RouterProvider router={router} />
          </AccountSettings>
          <Toaster />
        </Tooltip.Provider>
      </LazyMotion>
    </MotionConfig>
  );
}

/** The app root, mounted once per page; the cache's owner watch runs from its creation. */
export function AppRoot(props: { cache: AppCache }) {
  const { queryClient, persistOptions, onRestored } = props.cache;
  return (
    <PersistQueryClientProvider
      client={queryClient}
      persistOptions={persistOptions}
      onSuccess={onRestored}
    >
      <AppInterfaceStrings>
        <AppWithRouter queryClient={queryClient} />
      </AppInterfaceStrings>
    </PersistQueryClientProvider>
  );
}
