import { QueryClient } from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createTokenCache } from "../../desktop/shell";
import { ApiError, codeForStatus } from "../api/errors";
import { changeProfile, mergeProfile, type Me } from "./account";
import { fetchAccount } from "./account";
import { hasPendingSignOut } from "./pendingSignOut";
import { clearLocalSession, createBearerStrategy, followSessionSignal, signOut } from "./session";
import { onSessionEnd } from "./sessionHooks";
import { parseSessionSignal, readSessionAccount, sessionSignalKey } from "./sessionSignal";
import { resetSync } from "../sync/sync";

vi.mock("../sync/sync", () => ({
  submitMutation: vi.fn(() =>
    Promise.reject(new ApiError({ status: 401, code: codeForStatus(401) })),
  ),
  outbox: { resumeAfterAuth: vi.fn(() => Promise.resolve()) },
  resetSync: vi.fn(() => Promise.resolve()),
  withOutboxLock: <T>(run: () => Promise<T>) => run(),
}));

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

const me: Me = {
  id: "a1",
  email: "ada@example.test",
  name: null,
  email_verified: true,
  verify_grace_until: null,
  locale: "en",
  timezone: "Europe/Berlin",
  theme: "mauve",
  font_scale: 100,
  role: "user",
  preferences: { habits: { view: "grid" }, todo: { sort: "due" } },
};

function fakeClient() {
  return {
    post: vi.fn(() => Promise.resolve({ data: { token: "t-1" } })),
    delete: vi.fn(() => Promise.resolve(undefined)),
  };
}

describe("bearer sign-in", () => {
  it("keeps the token from the service and hands it out before the vault has written it", async () => {
    const vault = {
      read: vi.fn(() => Promise.resolve(null)),
      write: vi.fn(() => new Promise<void>(() => {})),
      clear: vi.fn(() => Promise.resolve()),
    };
    const tokens = createTokenCache(vault);
    const client = fakeClient();
    const strategy = createBearerStrategy(
      tokens,
      () => Promise.resolve("Quillmoor desktop · x"),
      client,
    );
    void strategy.signIn({ email: "ada@example.test", password: "pw", remember: true });
    await vi.waitFor(() => expect(vault.write).toHaveBeenCalledWith("t-1"));
    expect(client.post).toHaveBeenCalledWith("/auth/token", {
      email: "ada@example.test",
      password: "pw",
      device_name: "Quillmoor desktop · x",
    });
    expect(await tokens.get()).toBe("t-1");
  });

  it("sends nothing on sign-out without a stored token", async () => {
    const tokens = createTokenCache({
      read: () => Promise.reject(new Error("no vault")),
      write: () => Promise.resolve(),
      clear: () => Promise.resolve(),
    });
    const client = fakeClient();
    await createBearerStrategy(tokens, () => Promise.resolve("d"), client).signOut();
    expect(client.delete).not.toHaveBeenCalled();
  });
});

describe("clearing the local session", () => {
  it("keeps only an empty account and goes on past failing steps", async () => {
    const queryClient = new QueryClient();
    queryClient.setQueryData(["me"], me);
    queryClient.setQueryData(["todo"], { items: [] });
    queryClient.setQueryData(["me", "sessions"], []);
    const order: string[] = [];
    await clearLocalSession(queryClient, {
      resetSync: () => {
        order.push("sync");
        return Promise.reject(new Error("busy"));
      },
      wipe: () => {
        order.push("wipe");
        return Promise.resolve();
      },
    });
    expect(order).toEqual(["sync", "wipe"]);
    expect(queryClient.getQueryData(["me"])).toBeNull();
    expect(
      queryClient
        .getQueryCache()
        .getAll()
        .map((query) => query.queryKey),
    ).toEqual([["me"]]);
  });
});

describe("profile changes", () => {
  it("merges preferences one level deep and replaces other fields", () => {
    const next = mergeProfile(me, { theme: "forest", preferences: { todo: { sort: "title" } } });
    expect(next.theme).toBe("forest");
    expect(next.preferences).toEqual({ habits: { view: "grid" }, todo: { sort: "title" } });
  });

  it("does not bring back an account that a 401 signed out meanwhile", async () => {
    const queryClient = new QueryClient();
    queryClient.setQueryData(["me"], me);
    const showToast = vi.fn();
    const failing = changeProfile(
      queryClient,
      { theme: "forest" },
      {
        label: "Your settings",
        failureTitle: "Your settings could not be saved",
        showToast,
      },
    );
    expect(queryClient.getQueryData<Me>(["me"])?.theme).toBe("forest");
    queryClient.setQueryData(["me"], null);
    await expect(failing).rejects.toBeDefined();
    expect(queryClient.getQueryData(["me"])).toBeNull();
    expect(showToast).toHaveBeenCalledWith(
      expect.objectContaining({ tone: "error", title: "Your settings could not be saved" }),
    );
  });
});

describe("sessions across windows", () => {
  function signedInCache() {
    const queryClient = new QueryClient();
    queryClient.setQueryData(["me"], me);
    queryClient.setQueryData(["todo"], { todos: [{ id: "t1", title: "Ada's" }] });
    return queryClient;
  }

  it("a sign-out tells the other windows, and marks the origin's session as nobody's", async () => {
    await clearLocalSession(signedInCache(), {
      resetSync: () => Promise.resolve(),
      wipe: () => Promise.resolve(),
    });
    expect(parseSessionSignal(localStorage.getItem(sessionSignalKey))).toEqual({
      kind: "signed-out",
    });
    expect(readSessionAccount()).toBeNull();
  });

  it("a sign-out in another window stops the cache's writes, drops it, and leaves the shared storage alone", async () => {
    const queryClient = signedInCache();
    const order: string[] = [];
    const stopHook = onSessionEnd(() => void order.push("persister stopped"));
    vi.mocked(resetSync).mockImplementationOnce((options) => {
      order.push(`sync reset, storage kept: ${String(options?.keepStorage)}`);
      return Promise.resolve();
    });
    const goToSignedOut = vi.fn();
    await followSessionSignal(
      queryClient,
      { kind: "signed-out" },
      { goToSignedOut, refreshRoute: vi.fn() },
    );
    stopHook();
    expect(order).toEqual(["persister stopped", "sync reset, storage kept: true"]);
    expect(queryClient.getQueryData(["me"])).toBeNull();
    expect(queryClient.getQueryData(["todo"])).toBeUndefined();
    expect(goToSignedOut).toHaveBeenCalledOnce();
  });
});

describe("signing out offline in a browser", () => {
  /** The service as the page sees it: offline, or online with a session that a logout ends. */
  function service() {
    const state = { online: false, signedIn: true, calls: [] as string[] };
    vi.stubGlobal(
      "fetch",
      vi.fn((input: string, init?: RequestInit) => {
        const path = new URL(input).pathname;
        state.calls.push(`${init?.method ?? "GET"} ${path}`);
        if (!state.online) return Promise.reject(new TypeError("Failed to fetch"));
        if (path === "/api/v1/auth/logout") state.signedIn = false;
        if (path === "/api/v1/me" && !state.signedIn) {
          return Promise.resolve(
            new Response(JSON.stringify({ code: "unauthenticated" }), {
              status: 401,
              headers: { "content-type": "application/problem+json" },
            }),
          );
        }
        const body = path === "/api/v1/me" ? JSON.stringify({ data: me }) : "";
        return Promise.resolve(
          new Response(body, { status: 200, headers: { "content-type": "application/json" } }),
        );
      }),
    );
    return state;
  }

  it("counts as signed out at once and sends the sign-out first when the service is back", async () => {
    document.cookie = "XSRF-TOKEN=t";
    const state = service();
    await signOut(new QueryClient());
    expect(hasPendingSignOut()).toBe(true);

    // Still offline: the page stays signed out without asking for the account.
    state.calls = [];
    await expect(fetchAccount()).resolves.toBeNull();
    expect(state.calls).toEqual(["POST /api/v1/auth/logout"]);

    state.online = true;
    state.calls = [];
    await expect(fetchAccount()).resolves.toBeNull();
    expect(state.calls).toEqual(["POST /api/v1/auth/logout", "GET /api/v1/me"]);
    expect(state.signedIn).toBe(false);
    expect(hasPendingSignOut()).toBe(false);
  });
});
