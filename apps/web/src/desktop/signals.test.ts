import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  isAlive,
  markAlive,
  markGone,
  onAppendPing,
  onPing,
  parseAppendPing,
  pingValue,
  sendAppendPing,
  sendPing,
} from "./signals";

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

function storageEvent(key: string, newValue: string | null) {
  window.dispatchEvent(new StorageEvent("storage", { key, newValue }));
}

describe("ping values", () => {
  it("writes time, colon and a base-36 random part that differs within one millisecond", () => {
    expect(pingValue(1700000000000, 0.5)).toBe("1700000000000:i");
    const first = pingValue(1700000000000);
    const second = pingValue(1700000000000);
    expect(first).toMatch(/^1700000000000:[0-9a-z]+$/);
    expect(first).not.toBe(second);
  });

  it("swallows storage failures", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => sendPing("qm.todo.ping")).not.toThrow();
    expect(() => markAlive("timer")).not.toThrow();
    expect(() => sendAppendPing({ topicId: "t", revision: 1, appended: [] })).not.toThrow();
  });
});

describe("onPing", () => {
  it("calls the handler for its key only, until unsubscribed", () => {
    const handler = vi.fn();
    const stop = onPing("qm.todo.ping", handler);
    storageEvent("qm.pocket.ping", "1:a");
    storageEvent("qm.todo.ping", "1:b");
    expect(handler).toHaveBeenCalledTimes(1);
    stop();
    storageEvent("qm.todo.ping", "1:c");
    expect(handler).toHaveBeenCalledTimes(1);
  });
});

describe("append ping", () => {
  it("round-trips the payload with its time", () => {
    vi.spyOn(Date, "now").mockReturnValue(42);
    sendAppendPing({ topicId: "topic-1", revision: 7, appended: [{ type: "paragraph" }] });
    expect(parseAppendPing(localStorage.getItem("qm.study.ping.append"))).toEqual({
      topicId: "topic-1",
      revision: 7,
      appended: [{ type: "paragraph" }],
      at: 42,
    });
  });

  it("ignores removals and values it cannot read", () => {
    const handler = vi.fn();
    const stop = onAppendPing(handler);
    storageEvent("qm.study.ping.append", null);
    storageEvent("qm.study.ping.append", "{not json");
    storageEvent("qm.study.ping.append", '{"topicId":3}');
    storageEvent("qm.study.ping.append", '{"topicId":"a","revision":2,"appended":[],"at":5}');
    stop();
    expect(handler).toHaveBeenCalledTimes(1);
    expect(handler).toHaveBeenCalledWith({ topicId: "a", revision: 2, appended: [], at: 5 });
  });
});

describe("alive", () => {
  it("holds for 5 s after the last heartbeat, defaulting to the timer", () => {
    markAlive(undefined, 10_000);
    expect(localStorage.getItem("qm.study.float.timer.alive")).toBe("10000");
    expect(isAlive("timer", 14_999)).toBe(true);
    expect(isAlive("timer", 15_000)).toBe(false);
    expect(isAlive("pomodoro", 11_000)).toBe(false);
    markAlive("timer", 14_000);
    expect(isAlive(undefined, 18_000)).toBe(true);
    markGone();
    expect(isAlive("timer", 14_001)).toBe(false);
  });

  it.each([["soon"], [""]])("treats the stored value %j as not alive", (value) => {
    localStorage.setItem("qm.study.float.pomodoro.alive", value);
    expect(isAlive("pomodoro", 1)).toBe(false);
  });

  it("counts a failing read as not alive", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("disabled");
    });
    expect(isAlive("timer")).toBe(false);
  });
});
