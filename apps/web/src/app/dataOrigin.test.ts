import { beforeEach, describe, expect, it, vi } from "vitest";
import { checkDataOrigin, dataOriginKey, todoOpenedKey } from "./dataOrigin";

describe("checkDataOrigin", () => {
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
  });

  function env() {
    return {
      local: localStorage,
      session: sessionStorage,
      wipeDatabase: vi.fn(() => Promise.resolve()),
      forgetToken: vi.fn(() => Promise.resolve()),
    };
  }

  it("stores the origin on a first start without wiping", async () => {
    const e = env();
    localStorage.setItem("qm.pomodoro.timer", "{}");
    expect(await checkDataOrigin("https://a.example", e)).toBe(false);
    expect(localStorage.getItem(dataOriginKey)).toBe("https://a.example");
    expect(localStorage.getItem("qm.pomodoro.timer")).toBe("{}");
    expect(sessionStorage.getItem(todoOpenedKey)).toBe("1");
    expect(e.wipeDatabase).not.toHaveBeenCalled();
  });

  it("wipes data of another service but keeps device settings", async () => {
    const e = env();
    localStorage.setItem(dataOriginKey, "https://old.example");
    localStorage.setItem("qm.world", "forest");
    localStorage.setItem("qm.locale", "de");
    localStorage.setItem("qm.pomodoro.timer", "{}");
    localStorage.setItem("qm.cacheOwner", "someone");
    localStorage.setItem("other.app", "x");
    expect(await checkDataOrigin("https://a.example", e)).toBe(true);
    expect(e.wipeDatabase).toHaveBeenCalledOnce();
    expect(e.forgetToken).toHaveBeenCalledOnce();
    expect(localStorage.getItem("qm.world")).toBe("forest");
    expect(localStorage.getItem("qm.locale")).toBe("de");
    expect(localStorage.getItem("qm.pomodoro.timer")).toBeNull();
    expect(localStorage.getItem("qm.cacheOwner")).toBeNull();
    expect(localStorage.getItem("other.app")).toBe("x");
    expect(localStorage.getItem(dataOriginKey)).toBe("https://a.example");
  });

  it("stores the new origin even when wiping fails, and leaves the same origin alone", async () => {
    const e = env();
    e.wipeDatabase.mockRejectedValue(new Error("blocked"));
    localStorage.setItem(dataOriginKey, "https://old.example");
    await checkDataOrigin("https://a.example", e);
    expect(localStorage.getItem(dataOriginKey)).toBe("https://a.example");
    expect(await checkDataOrigin("https://a.example", e)).toBe(false);
    expect(e.wipeDatabase).toHaveBeenCalledOnce();
  });
});
