import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import { createTokenCache } from "../../desktop/shell";
import { ApiError, codeForStatus } from "../api/errors";
import { changeProfile, mergeProfile, type Me } from "./account";
import { clearLocalSession, createBearerStrategy } from "./session";

vi.mock("../sync/sync", () => ({
  submitMutation: vi.fn(() =>
    Promise.reject(new ApiError({ status: 401, code: codeForStatus(401) })),
  ),
  outbox: { resumeAfterAuth: vi.fn(() => Promise.resolve()) },
  resetSync: vi.fn(() => Promise.resolve()),
}));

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
