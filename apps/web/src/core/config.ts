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

export function readConfig(raw: unknown): AppConfig {
  const record = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const scheme = text(record, "desktopScheme", "quillmoor");
  return {
    apiUrl: stripTrailingSlashes(text(record, "apiUrl", "")),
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
);
