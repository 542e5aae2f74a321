import { config } from "../core/config";
import { wipeLocalData } from "../core/storage/database";
import { strategy } from "../core/session/session";
import { desktop } from "../desktop/shell";
import { toolDeclarations } from "../tools";
import { checkDataOrigin } from "./dataOrigin";
import { reportError } from "./report";

const toolFloats = toolDeclarations.flatMap((tool) => tool.floats ?? []);
const labelOf = (path: string) => `float-${path.replace(/^\//, "")}`;

// The app's own floating windows, and those the tools declare.
export const floatLabels: ReadonlySet<string> = new Set([
  "float-capture",
  "float-notice",
  ...toolFloats.map((view) => labelOf(view.path)),
]);
export const solidFloats: ReadonlySet<string> = new Set([
  "float-notice",
  ...toolFloats.filter((view) => view.solid).map((view) => labelOf(view.path)),
]);

/**
 * The desktop program opens its windows on the document itself (/index.html);
 * the app's routes know that address as the start page.
 */
export function routeStartDocument(
  location: Pick<Location, "pathname" | "search" | "hash">,
  history: Pick<History, "replaceState" | "state">,
): void {
  if (location.pathname !== "/index.html") return;
  history.replaceState(history.state, "", `/${location.search}${location.hash}`);
}

/** Inside a floating window the page shows that window's route, on a see-through page. */
export function routeFloatingWindow(): void {
  if (!desktop) return;
  try {
    const label = desktop.label();
    if (!floatLabels.has(label)) return;
    const route = `/float/${label.slice("float-".length)}`;
    if (window.location.pathname !== route) {
      window.history.replaceState(window.history.state, "", `${route}${window.location.search}`);
    }
    document.documentElement.style.background = "transparent";
    document.body.style.background = "transparent";
    if (!solidFloats.has(label)) document.documentElement.dataset.floatGlass = "true";
  } catch {
    // The window then simply shows the address it was given.
  }
}

export function reportUnhandledRejections(): void {
  window.addEventListener("unhandledrejection", (event) => {
    reportError(event.reason, { source: "unhandledrejection" });
  });
}

export async function checkOrigin(): Promise<void> {
  let local: Storage;
  let session: Storage;
  try {
    local = window.localStorage;
    session = window.sessionStorage;
  } catch {
    return;
  }
  await checkDataOrigin(config.apiUrl, {
    local,
    session,
    wipeDatabase: wipeLocalData,
    forgetToken: () => strategy.forget(),
  });
}
