// Signing in and out, in a browser (session cookie) or inside the desktop
// shell (bearer token kept in the shell's vault).
import type { QueryClient } from "@tanstack/react-query";
import { addUnauthenticatedListener, api, setApiAuth } from "../api/api";
import type { TokenStore } from "../api/client";
import { wipeLocalData } from "../storage/database";
import { outbox, resetSync, withOutboxLock } from "../sync/sync";
import { createTokenCache, desktop } from "../../desktop/shell";
import type { DesktopClient, TokenCache } from "../../desktop/shell";
import { accountQueryKey, accountQueryOptions } from "./account";
import type { Me } from "./account";
import {
  forgetPendingSignOut,
  rememberPendingSignOut,
  sendPendingSignOut,
  signOutNeedsRetry,
} from "./pendingSignOut";
import { currentAddress, sanitizeRedirect } from "./redirect";
import { sessionEnded, sessionStarted } from "./sessionHooks";
import {
  forgetSessionAccount,
  onSessionSignal,
  readSessionAccount,
  sendSessionSignal,
  writeSessionAccount,
} from "./sessionSignal";
import type { SessionSignal } from "./sessionSignal";

export interface SignInForm {
  email: string;
  password: string;
  remember: boolean;
}

export interface RegisterForm {
  name: string | null;
  email: string;
  password: string;
  password_confirmation: string;
  locale: string;
  timezone: string;
  accept_terms: boolean;
}

export interface SignInStrategy {
  kind: "cookie" | "bearer";
  signIn(form: SignInForm): Promise<void>;
  afterRegister(form: Pick<RegisterForm, "email" | "password">): Promise<void>;
  signOut(): Promise<void>;
  forget(): Promise<void>;
  /** Another window ended the session: drop what this page holds, touch nothing shared. */
  forgetHere(): void;
  /** Another window signed in: read the shared credential again. */
  rereadHere(): void;
}

/** The service calls the strategies make. */
export interface SessionApi {
  post(path: string, body?: unknown): Promise<unknown>;
  delete(path: string): Promise<unknown>;
}

export function createCookieStrategy(client: SessionApi = api): SignInStrategy {
  return {
    kind: "cookie",
    signIn: async (form) => void (await client.post("/auth/login", form)),
    afterRegister: async () => undefined,
    signOut: async () => void (await client.post("/auth/logout")),
    forget: async () => undefined,
    forgetHere: () => undefined,
    rereadHere: () => undefined,
  };
}

export function createBearerStrategy(
  tokens: TokenStore & Partial<Pick<TokenCache, "drop" | "reload">>,
  deviceName: () => Promise<string>,
  client: SessionApi = api,
): SignInStrategy {
  const signIn = async (form: Pick<SignInForm, "email" | "password">) => {
    const device_name = await deviceName().catch(() => "Quillmoor desktop");
    const answer = (await client.post("/auth/token", {
      email: form.email,
      password: form.password,
      device_name,
    })) as { data?: { token?: unknown } } | undefined;
    const token = answer?.data?.token;
    if (typeof token === "string" && token !== "") await tokens.set(token);
  };
  return {
    kind: "bearer",
    signIn,
    afterRegister: signIn,
    async signOut() {
      if ((await tokens.get()) === null) return;
      await client.delete("/auth/token");
    },
    forget: async () => void (await tokens.clear()),
    forgetHere: () => tokens.drop?.(),
    rereadHere: () => tokens.reload?.(),
  };
}

function chooseStrategy(client: DesktopClient | null): SignInStrategy {
  if (!client) return createCookieStrategy();
  const tokens = createTokenCache(client.vault);
  setApiAuth({ kind: "bearer", tokens });
  return createBearerStrategy(tokens, () => client.deviceName());
}

/** Chosen once at start: bearer inside the desktop shell, otherwise the cookie. */
export const strategy: SignInStrategy = chooseStrategy(desktop);

/**
 * Signs in. The origin's mark of whose session it holds is cleared first,
 * under the lock the windows drain their queues under, so that no window
 * sends one account's waiting changes with the next account's session.
 */
export async function signIn(form: SignInForm): Promise<void> {
  await withOutboxLock(async () => {
    const before = readSessionAccount();
    if (strategy.kind === "cookie") writeSessionAccount(null);
    try {
      // A sign-out that never reached the service goes first.
      await sendPendingSignOut();
      await strategy.signIn(form);
      forgetPendingSignOut();
    } catch (error) {
      if (before === undefined) forgetSessionAccount();
      else writeSessionAccount(before);
      throw error;
    }
  });
}

/** Fetches the account anew and lets its waiting changes go out, here and in the other windows. */
export async function afterSignIn(queryClient: QueryClient): Promise<Me | null> {
  accountGone = false;
  await sessionStarted();
  const account = await queryClient.fetchQuery({ ...accountQueryOptions, staleTime: 0 });
  await outbox.resumeAfterAuth().catch(() => undefined);
  if (account) sendSessionSignal({ kind: "signed-in", account: account.id });
  return account;
}

export async function register(queryClient: QueryClient, form: RegisterForm): Promise<void> {
  await withOutboxLock(async () => {
    if (strategy.kind === "cookie") writeSessionAccount(null);
    await api.post("/auth/register", form);
    forgetPendingSignOut();
    await strategy.afterRegister(form);
  });
  await afterSignIn(queryClient);
}

/** What every window drops when a session ends; `keepStorage` when another window has wiped it. */
async function dropSessionState(
  queryClient: QueryClient,
  reset: () => Promise<void>,
): Promise<void> {
  // The persisted cache stops first, so nothing of the account is written back.
  await sessionEnded();
  queryClient.setQueryData(accountQueryKey, null);
  queryClient.removeQueries({
    predicate: (query) => !(query.queryKey.length === 1 && query.queryKey[0] === "me"),
  });
  await reset().catch(() => undefined);
}

/**
 * Forgets everything this device holds for the account, in an order that
 * never shows stale data, and tells the other windows to do the same.
 */
export async function clearLocalSession(
  queryClient: QueryClient,
  steps: { resetSync?: () => Promise<void>; wipe?: () => Promise<void> } = {},
): Promise<void> {
  if (strategy.kind === "cookie") writeSessionAccount(null);
  sendSessionSignal({ kind: "signed-out" });
  await dropSessionState(queryClient, steps.resetSync ?? (() => resetSync()));
  await (steps.wipe ?? wipeLocalData)().catch(() => undefined);
  await strategy.forget().catch(() => undefined);
}

/** Ends the session at the service if it can; the device forgets it either way. */
export async function signOut(queryClient: QueryClient): Promise<void> {
  try {
    await strategy.signOut();
    forgetPendingSignOut();
  } catch (error) {
    // In a browser the cookie would still be valid at the next visit.
    if (strategy.kind === "cookie" && signOutNeedsRetry(error)) rememberPendingSignOut();
  }
  await clearLocalSession(queryClient);
}

// Set once the service has deleted the account: the page is on its way to the
// farewell, and the refusals its last calls meet must not send it to sign in.
let accountGone = false;

/**
 * The account no longer exists: forgets it on this device and tells the other
 * windows. Until then a 401 does not lead this page to the sign-in page.
 */
export async function leaveDeletedAccount(
  queryClient: QueryClient,
  beforeClearing: () => Promise<void> = async () => undefined,
): Promise<void> {
  accountGone = true;
  await beforeClearing();
  await clearLocalSession(queryClient);
}

export async function signOutEverywhere(queryClient: QueryClient): Promise<void> {
  await api.post("/auth/logout-everywhere");
  await clearLocalSession(queryClient);
}

const signedOutPaths = new Set([
  "/login",
  "/register",
  "/forgot-password",
  "/reset-password",
  "/verify-email",
  "/goodbye",
]);

/**
 * A 401 anywhere ends the signed-in state; a person who was signed in is sent
 * to sign in again and brought back afterwards.
 */
export function listenForSignOut(
  queryClient: QueryClient,
  goToLogin: (redirect: string | undefined) => void,
): () => void {
  return addUnauthenticatedListener(() => {
    if (accountGone) return;
    const hadAccount = Boolean(queryClient.getQueryData(accountQueryKey));
    queryClient.setQueryData(accountQueryKey, null);
    if (!hadAccount) return;
    // The other windows check their own session: with a cookie it has ended for them too.
    sendSessionSignal({ kind: "unauthenticated" });
    if (!leavesForLogin(window.location.pathname)) return;
    const redirect = sanitizeRedirect(currentAddress(window.location), "");
    goToLogin(redirect === "" || redirect === "/" ? undefined : redirect);
  });
}

/**
 * On a signed-out page the person is already where a sign-out would send
 * them; a floating window shows its own signed-out state instead.
 */
function leavesForLogin(pathname: string): boolean {
  return !signedOutPaths.has(pathname) && !pathname.startsWith("/float/");
}

export interface SessionSignalActions {
  /** After a sign-out elsewhere: the sign-in page with its notice. */
  goToSignedOut: () => void;
  /** After a sign-in elsewhere: run the route guards again. */
  refreshRoute: () => void;
}

/** What this window does when another window of the origin signed in or out. */
export async function followSessionSignal(
  queryClient: QueryClient,
  signal: SessionSignal,
  actions: SessionSignalActions,
): Promise<void> {
  switch (signal.kind) {
    case "signed-out": {
      // The signing-out window has emptied the shared database and vault.
      strategy.forgetHere();
      await dropSessionState(queryClient, () => resetSync({ keepStorage: true }));
      if (leavesForLogin(window.location.pathname)) actions.goToSignedOut();
      return;
    }
    case "unauthenticated": {
      // Checked, not believed: a desktop window may hold another valid token.
      // A 401 here reaches the unauthenticated listener.
      await queryClient
        .fetchQuery({ ...accountQueryOptions, staleTime: 0, retry: false })
        .catch(() => undefined);
      return;
    }
    case "signed-in": {
      strategy.rereadHere();
      await sessionStarted();
      const account = await queryClient
        .fetchQuery({ ...accountQueryOptions, staleTime: 0, retry: false })
        .catch(() => null);
      if (account) await outbox.resumeAfterAuth().catch(() => undefined);
      actions.refreshRoute();
      return;
    }
  }
}

/** Follows the sign-ins and sign-outs of the other windows and tabs. */
export function listenForSessionSignals(
  queryClient: QueryClient,
  actions: SessionSignalActions,
): () => void {
  return onSessionSignal((signal) => {
    followSessionSignal(queryClient, signal, actions).catch((error: unknown) =>
      console.error(error),
    );
  });
}
