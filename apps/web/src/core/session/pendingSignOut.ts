// A browser sign-out that could not reach the service leaves the session
// cookie valid: the next visit would be signed in again. The device remembers
// the sign-out, counts as signed out meanwhile, and sends it first once the
// service can be reached.
import { api } from "../api/api";
import { isApiError } from "../api/errors";

export const pendingSignOutKey = "qm.session.signOutPending";

function read(): boolean {
  try {
    return localStorage.getItem(pendingSignOutKey) === "1";
  } catch {
    return false;
  }
}

export function rememberPendingSignOut(): void {
  try {
    localStorage.setItem(pendingSignOutKey, "1");
  } catch {
    // Without storage only this page knows; it has cleared its session already.
  }
}

export function forgetPendingSignOut(): void {
  try {
    localStorage.removeItem(pendingSignOutKey);
  } catch {
    // Nothing stored, nothing to forget.
  }
}

export function hasPendingSignOut(): boolean {
  return read();
}

/** Whether a failed sign-out must be tried again later: anything but an answer that the session is gone. */
export function signOutNeedsRetry(error: unknown): boolean {
  return !(isApiError(error) && error.status === 401);
}

let sending: Promise<boolean> | undefined;

/** Sends a remembered sign-out; yields whether one is still waiting. */
export function sendPendingSignOut(): Promise<boolean> {
  if (!read()) return Promise.resolve(false);
  sending ??= (async () => {
    try {
      await api.post("/auth/logout");
      forgetPendingSignOut();
      return false;
    } catch (error) {
      if (signOutNeedsRetry(error)) return true;
      forgetPendingSignOut();
      return false;
    } finally {
      sending = undefined;
    }
  })();
  return sending;
}
