// Signing in and out, in a browser (session cookie) or inside the desktop
// shell (bearer token kept in the shell's vault).
import type { QueryClient } from "@tanstack/react-query";
import { addUnauthenticatedListener, api, setApiAuth } from "../api/api";
import type { TokenStore } from "../api/client";
import { wipeLocalData } from "../storage/database";
import { outbox, resetSync } from "../sync/sync";
import { createTokenCache, desktop } from "../../desktop/shell";
import type { DesktopClient } from "../../desktop/shell";
import { accountQueryKey, accountQueryOptions } from "./account";
import type { Me } from "./account";
import { currentAddress, sanitizeRedirect } from "./redirect";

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
  };
}

export function createBearerStrategy(
  tokens: TokenStore,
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

export async function signIn(form: SignInForm): Promise<void> {
  await strategy.signIn(form);
}

/** Fetches the account anew and lets waiting changes go out. */
export async function afterSignIn(queryClient: QueryClient): Promise<Me | null> {
  const account = await queryClient.fetchQuery({ ...accountQueryOptions, staleTime: 0 });
  await outbox.resumeAfterAuth().catch(() => undefined);
  return account;
}

export async function register(queryClient: QueryClient, form: RegisterForm): Promise<void> {
  await api.post("/auth/register", form);
  await strategy.afterRegister(form);
  await afterSignIn(queryClient);
}

/** Forgets everything this device holds for the account, in an order that never shows stale data. */
export async function clearLocalSession(
  queryClient: QueryClient,
  steps: { resetSync?: () => Promise<void>; wipe?: () => Promise<void> } = {},
): Promise<void> {
  queryClient.setQueryData(accountQueryKey, null);
  queryClient.removeQueries({
    predicate: (query) => !(query.queryKey.length === 1 && query.queryKey[0] === "me"),
  });
  await (steps.resetSync ?? resetSync)().catch(() => undefined);
  await (steps.wipe ?? wipeLocalData)().catch(() => undefined);
  await strategy.forget().catch(() => undefined);
}

/** Ends the session at the service if it can; the device forgets it either way. */
export async function signOut(queryClient: QueryClient): Promise<void> {
  await strategy.signOut().catch(() => undefined);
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
    const hadAccount = Boolean(queryClient.getQueryData(accountQueryKey));
    queryClient.setQueryData(accountQueryKey, null);
    // On a signed-out page the person is already where a 401 would send them.
    if (!hadAccount || signedOutPaths.has(window.location.pathname)) return;
    const redirect = sanitizeRedirect(currentAddress(window.location), "");
    goToLogin(redirect === "" || redirect === "/" ? undefined : redirect);
  });
}
