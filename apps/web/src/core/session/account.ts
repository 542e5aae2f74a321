import { useQuery, type QueryClient } from "@tanstack/react-query";
import { createContext, useContext } from "react";
import { api } from "../api/api";
import { describeError } from "../api/describeError";
import { isApiError } from "../api/errors";
import { changeLanguage, currentLanguage } from "../i18n/i18n";
import { isSupportedLanguage } from "../i18n/languages";
import { accountQueryKey } from "../sync/cacheOwner";
import { sendPendingSignOut } from "./pendingSignOut";
import { submitMutation } from "../sync/sync";
import type { Language } from "../i18n/languages";

export interface Me {
  id: string;
  email: string;
  name: string | null;
  email_verified: boolean;
  verify_grace_until: string | null;
  locale: Language;
  timezone: string;
  theme: string;
  font_scale: number;
  role: string;
  preferences: Record<string, unknown>;
  onboarding?: Record<string, unknown>;
}

export type ProfileChange = Partial<Omit<Me, "id" | "preferences">> & {
  preferences?: Record<string, unknown>;
};

export { accountQueryKey };
export const accountFreshMs = 5 * 60_000;

/**
 * GET /me; a 401 is the signed-out state, not a failure. A sign-out that has
 * not reached the service yet goes first, and while it cannot, the page is
 * signed out.
 */
export async function fetchAccount(): Promise<Me | null> {
  if (await sendPendingSignOut()) return null;
  try {
    const answer = await api.get<{ data?: Me }>("/me");
    return answer?.data ?? null;
  } catch (error) {
    if (isApiError(error) && error.status === 401) return null;
    throw error;
  }
}

export const accountQueryOptions = {
  queryKey: accountQueryKey,
  queryFn: fetchAccount,
  staleTime: accountFreshMs,
  refetchOnWindowFocus: "always" as const,
};

export function useAccountQuery(enabled = true) {
  return useQuery({ ...accountQueryOptions, enabled });
}

/** The account from the cache, else fetched; any failure counts as none. */
export async function readAccount(queryClient: QueryClient): Promise<Me | null> {
  const cached = queryClient.getQueryData<Me | null>(accountQueryKey);
  if (cached) return cached;
  try {
    return await queryClient.fetchQuery({ ...accountQueryOptions, staleTime: 0, retry: false });
  } catch {
    return null;
  }
}

/** Confirmed: the address is confirmed, or the grace period has not ended. */
export function isConfirmed(
  account: Pick<Me, "email_verified" | "verify_grace_until">,
  now = Date.now(),
): boolean {
  if (account.email_verified) return true;
  if (!account.verify_grace_until) return false;
  const until = Date.parse(account.verify_grace_until);
  return !Number.isNaN(until) && until > now;
}

/** Top-level fields replace; preferences merge one level deep. */
export function mergeProfile(account: Me, change: ProfileChange): Me {
  const { preferences, ...fields } = change;
  return {
    ...account,
    ...fields,
    preferences: preferences ? { ...account.preferences, ...preferences } : account.preferences,
  };
}

export interface ProfileToast {
  id: string;
  title: string;
  description: string;
  tone: "error";
}

/**
 * Saves a change to the account: the cached record changes at once (the
 * language first), the service gets it through the outbox, and a refusal
 * puts everything back.
 */
export async function changeProfile(
  queryClient: QueryClient,
  change: ProfileChange,
  options: { label: string; failureTitle: string; showToast: (toast: ProfileToast) => void },
): Promise<void> {
  const previous = queryClient.getQueryData<Me | null>(accountQueryKey) ?? null;
  const previousLanguage = currentLanguage();
  if (isSupportedLanguage(change.locale) && change.locale !== previousLanguage) {
    await changeLanguage(change.locale);
  }
  if (previous) queryClient.setQueryData(accountQueryKey, mergeProfile(previous, change));
  try {
    const result = await submitMutation<{ data?: Me }>({
      method: "PATCH",
      path: "/me",
      body: change,
      label: options.label,
      invalidate: [["me"]],
    });
    if (!result.queued && result.data?.data) {
      queryClient.setQueryData(accountQueryKey, result.data.data);
    }
  } catch (error) {
    // A 401 has already signed the person out; the old record must not come back.
    if (queryClient.getQueryData(accountQueryKey))
      queryClient.setQueryData(accountQueryKey, previous);
    if (change.locale !== undefined && previousLanguage && previousLanguage !== currentLanguage()) {
      await changeLanguage(previousLanguage).catch(() => undefined);
    }
    options.showToast({
      id: "profile-save",
      tone: "error",
      title: options.failureTitle,
      description: describeError(error),
    });
    throw error;
  }
}

const MeContext = createContext<Me | null>(null);
export const MeProvider = MeContext.Provider;

/** The signed-in account; only inside the signed-in area. */
export function useMe(): Me {
  const account = useContext(MeContext);
  if (!account) throw new Error("useMe() used outside the signed-in area");
  return account;
}

/** The account when one is signed in, else null (for pages of both groups). */
export function useOptionalMe(): Me | null {
  return useContext(MeContext);
}
