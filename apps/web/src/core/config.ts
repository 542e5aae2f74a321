// Build-time configuration: fixed when the web app is built, read from the same
// file as the desktop shell's build.

export interface AppConfig {
  apiUrl: string;
  siteUrl: string;
  appUrl: string;
  desktopScheme: string;
  mockApi: boolean;
  version: string;
  mode: string;
}

declare const __QM_BUILD_CONFIG__: unknown;

const schemePattern = /^[a-z][a-z0-9+.-]{0,31}$/;

function stripTrailingSlashes(address: string): string {
  return address.replace(/\/+$/, "");
}

function text(record: Record<string, unknown>, key: string, fallback: string): string {
  const value = record[key];
  return typeof value === "string" ? value : fallback;
}

/**
 * The origin of the service that served this page, when the page says the
 * service itself served it (a marker the service adds to the page's head);
 * null otherwise: the desktop program's own store, the development server or
 * a separate web host, which all call the configured address.
 */
export function servingOrigin(
  doc: Pick<Document, "querySelector"> | undefined,
  location: Pick<Location, "origin"> | undefined,
): string | null {
  const marker = doc?.querySelector('meta[name="quillmoor-api"]');
  if (marker?.getAttribute("content") !== "same-origin") return null;
  const origin = location?.origin ?? "";
  return /^https?:\/\/[^/]+$/.test(origin) ? origin : null;
}

/** The build's configuration; `servedBy` replaces the configured service address. */
export function readConfig(raw: unknown, servedBy: string | null = null): AppConfig {
  const record = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const scheme = text(record, "desktopScheme", "quillmoor");
  return {
    apiUrl: servedBy ?? stripTrailingSlashes(text(record, "apiUrl", "")),
    siteUrl: stripTrailingSlashes(text(record, "siteUrl", "")),
    appUrl: stripTrailingSlashes(text(record, "appUrl", "")),
    desktopScheme: schemePattern.test(scheme) ? scheme : "quillmoor",
    mockApi: record.mockApi === true,
    version: text(record, "version", "0.1.0"),
    mode: text(record, "mode", "local"),
  };
}

export const config: AppConfig = readConfig(
  typeof __QM_BUILD_CONFIG__ === "undefined" ? {} : __QM_BUILD_CONFIG__,
  servingOrigin(
    typeof document === "undefined" ? undefined : document,
    typeof location === "undefined" ? undefined : location,
  ),
);
