import { describe, expect, it, vi } from "vitest";
import { createTokenCache, isDesktopShell } from "./shell";

function vault(read: () => Promise<string | null>) {
  return {
    read: vi.fn(read),
    write: vi.fn(() => Promise.resolve()),
    clear: vi.fn(() => Promise.resolve()),
  };
}

describe("token cache", () => {
  it("is not in the shell in a plain page", () => {
    expect(isDesktopShell).toBe(false);
  });

  it("turns a failed read into no token, once", async () => {
    const v = vault(() => Promise.reject(new Error("locked")));
    const cache = createTokenCache(v);
    expect(await Promise.all([cache.get(), cache.get()])).toEqual([null, null]);
    expect(await cache.get()).toBeNull();
    expect(v.read).toHaveBeenCalledOnce();
  });

  it("answers a new token while the vault is still writing, and ignores write failures", async () => {
    let finishWrite: () => void = () => {};
    const v = vault(() => Promise.resolve("old"));
    v.write.mockImplementation(
      () =>
        new Promise<void>((_resolve, reject) => (finishWrite = () => reject(new Error("full")))),
    );
    const cache = createTokenCache(v);
    const writing = cache.set("new");
    expect(await cache.get()).toBe("new");
    finishWrite();
    await expect(writing).resolves.toBeUndefined();
    expect(v.read).not.toHaveBeenCalled();
    v.clear.mockRejectedValue(new Error("gone"));
    await cache.clear();
    expect(await cache.get()).toBeNull();
  });
});
