import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./app/AppRoot";
import {
  checkOrigin,
  reportUnhandledRejections,
  routeFloatingWindow,
  routeStartDocument,
} from "./app/boot";
import { reportError } from "./app/report";
import { applyStoredAppearance } from "./appearance/applyStoredAppearance";
import { initI18n } from "./core/i18n/i18n";
import { createAppCache } from "./core/sync/appCache";

async function boot(): Promise<void> {
  routeStartDocument(window.location, window.history);
  routeFloatingWindow();
  applyStoredAppearance();
  reportUnhandledRejections();
  // Should the texts fail to load, the app still starts with its built-in English.
  await initI18n().catch((error: unknown) => reportError(error, { source: "translations" }));
  await checkOrigin();
  const rootElement = document.getElementById("root");
  if (!rootElement) throw new Error("#root is missing in index.html");
  const cache = createAppCache();
  createRoot(rootElement, {
    onUncaughtError: (error, info) =>
      reportError(error, { componentStack: info.componentStack ?? "" }),
  }).render(
    <StrictMode>
      <AppRoot cache={cache} />
    </StrictMode>,
  );
}

void boot();
