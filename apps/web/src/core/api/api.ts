import { config } from "../config";
import { currentLanguage } from "../i18n/i18n";
import { isSupportedLanguage, readStoredLanguage } from "../i18n/languages";
import { createApiClient } from "./client";
import type { ApiAuth, ApiClient } from "./client";
import type { ApiError } from "./errors";

type UnauthenticatedListener = (error: ApiError) => void;

const unauthenticatedListeners = new Set<UnauthenticatedListener>();

/** Calls the listener on every 401 answer; returns its removal. */
export function addUnauthenticatedListener(listener: UnauthenticatedListener): () => void {
  unauthenticatedListeners.add(listener);
  return () => {
    unauthenticatedListeners.delete(listener);
  };
}

function interfaceLanguage(): string | undefined {
  const resolved = currentLanguage();
  if (resolved) return resolved;
  const chosen = readStoredLanguage();
  return isSupportedLanguage(chosen) ? chosen : undefined;
}

function buildClient(auth: ApiAuth): ApiClient {
  return createApiClient({
    baseUrl: config.apiUrl,
    auth,
    getLocale: interfaceLanguage,
    onUnauthenticated: (error) => {
      for (const listener of [...unauthenticatedListeners]) listener(error);
    },
  });
}

let client = buildClient({ kind: "cookie" });

/**
 * Chooses how the app signs its calls. A browser page keeps the session cookie
 * (the default); inside the desktop shell the session layer hands over the
 * bearer token store once at start, before the first call.
 */
export function setApiAuth(auth: ApiAuth): void {
  client = buildClient(auth);
}

/** The app's one service client. */
export const api: ApiClient = {
  request: (path, options) => client.request(path, options),
  get: (path, options) => client.get(path, options),
  post: (path, body, options) => client.post(path, body, options),
  put: (path, body, options) => client.put(path, body, options),
  patch: (path, body, options) => client.patch(path, body, options),
  delete: (path, body, options) => client.delete(path, body, options),
  ensureCsrf: (force) => client.ensureCsrf(force),
};
