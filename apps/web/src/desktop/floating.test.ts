import { afterEach, describe, expect, it, vi } from "vitest";
import {
  floatTopicKey,
  floatWindowOptions,
  openFloatingWindow,
  prepareFloatingWindow,
} from "./floating";
import { resetRevealForTest, revealWindow, standbyKey, type RevealClock } from "./float/reveal";
import type { DesktopClient } from "./shell";

function fakeClient(open: string[] = []) {
  const made = new Set(open);
  const calls: string[] = [];
  let finishCreate: () => void = () => {};
  const windows = {
    exists: vi.fn(async (label: string) => made.has(label)),
    create: vi.fn(
      (label: string, options?: Record<string, unknown>) =>
        new Promise<void>((done) => {
          calls.push(`create ${label}${options ? "" : " without options"}`);
          finishCreate = () => {
            made.add(label);
            done();
          };
        }),
    ),
    show: vi.fn(async (label?: string) => void calls.push(`show ${label ?? "self"}`)),
    focus: vi.fn(async (label?: string) => void calls.push(`focus ${label ?? "self"}`)),
    unmaximize: vi.fn(async () => void calls.push("unmaximize")),
  };
  const client = { windows, label: () => "float-capture" } as unknown as DesktopClient;
  return { client, windows, calls, finishCreate: () => finishCreate() };
}

afterEach(() => {
  localStorage.clear();
  resetRevealForTest();
});

describe("opening a floating window", () => {
  it("stores the topic and makes one window for two quick clicks", async () => {
    const fake = fakeClient();
    const first = openFloatingWindow("todo", "tomorrow", "To-dos", undefined, fake.client);
    const second = openFloatingWindow("todo", "all", "To-dos", undefined, fake.client);
    await vi.waitFor(() => expect(fake.windows.create).toHaveBeenCalled());
    fake.finishCreate();
    await Promise.all([first, second]);
    expect(fake.windows.create).toHaveBeenCalledTimes(1);
    expect(fake.windows.create.mock.calls[0]?.[1]).toMatchObject({
      width: 320,
      height: 440,
      minWidth: 260,
      minHeight: 260,
      visible: false,
      alwaysOnTop: true,
      decorations: false,
    });
    // The later click's topic is the one the open window follows.
    expect(localStorage.getItem(floatTopicKey("todo"))).toBe("all");
    expect(fake.calls).toEqual(["create float-todo", "focus float-todo"]);
  });

  it("brings an open window forward instead of making another", async () => {
    const fake = fakeClient(["float-capture"]);
    await openFloatingWindow("capture", "capture", "Pocket", undefined, fake.client);
    expect(fake.windows.create).not.toHaveBeenCalled();
    expect(fake.calls).toEqual(["show float-capture", "focus float-capture"]);
  });

  it("hands a creation error's text to the opener, whatever its shape", async () => {
    for (const [thrown, text] of [
      [new Error("no display"), "no display"],
      ["refused", "refused"],
      [{ code: 5 }, '{"code":5}'],
    ] as const) {
      const fake = fakeClient();
      fake.windows.create.mockRejectedValueOnce(thrown);
      const failed = vi.fn();
      await openFloatingWindow("timer", "t1", "Timer", failed, fake.client);
      expect(failed).toHaveBeenCalledWith(text);
    }
  });

  it("keeps a window made ahead hidden until an open shows it", async () => {
    const fake = fakeClient();
    const made = prepareFloatingWindow("capture", "Pocket", fake.client);
    await vi.waitFor(() => expect(fake.windows.create).toHaveBeenCalled());
    fake.finishCreate();
    await made;
    expect(fake.windows.create.mock.calls[0]?.[1]).toMatchObject({ visible: false });
    // Its page draws but leaves the showing to the opener.
    await revealWindow({ isFetching: () => 0 }, true, fake.client);
    expect(fake.windows.show).not.toHaveBeenCalled();
    expect(localStorage.getItem(standbyKey("float-capture"))).toBeNull();
    await openFloatingWindow("capture", "capture", "Pocket", undefined, fake.client);
    await prepareFloatingWindow("capture", "Pocket", fake.client);
    expect(fake.windows.create).toHaveBeenCalledTimes(1);
    expect(fake.calls).toEqual([
      "create float-capture",
      "show float-capture",
      "focus float-capture",
    ]);
  });

  it("shows a window made ahead when the open comes while it is being made", async () => {
    const fake = fakeClient();
    const made = prepareFloatingWindow("capture", "Pocket", fake.client);
    await vi.waitFor(() => expect(fake.windows.create).toHaveBeenCalled());
    const opened = openFloatingWindow("capture", "capture", "Pocket", undefined, fake.client);
    fake.finishCreate();
    await Promise.all([made, opened]);
    expect(fake.calls).toEqual([
      "create float-capture",
      "show float-capture",
      "focus float-capture",
    ]);
    // Its page then shows itself as well, which changes nothing.
    expect(localStorage.getItem(standbyKey("float-capture"))).toBeNull();
  });

  it("does nothing outside the shell", async () => {
    await openFloatingWindow("todo", "today", "To-dos", undefined, null);
    expect(localStorage.getItem(floatTopicKey("todo"))).toBeNull();
  });

  it("gives only the wins window no shadow", () => {
    expect(floatWindowOptions("wins", "Jar")).toMatchObject({ shadow: false, transparent: true });
    expect(floatWindowOptions("notes", "Slip")).toMatchObject({ shadow: true, width: 400 });
  });
});

describe("revealing a floating window", () => {
  function clock() {
    let now = 0;
    const frames: (() => void)[] = [];
    const fake: RevealClock = { now: () => now, nextFrame: (run) => void frames.push(run) };
    const step = (ms: number) => {
      now += ms;
      frames.shift()?.();
    };
    return { fake, step, pending: () => frames.length };
  }

  afterEach(() => resetRevealForTest());

  it("waits past two frames and for the fetches, then shows and focuses", async () => {
    const fake = fakeClient();
    const c = clock();
    let fetching = 1;
    const shown = revealWindow({ isFetching: () => fetching }, true, fake.client, c.fake);
    for (let i = 0; i < 5; i += 1) c.step(16);
    expect(fake.windows.show).not.toHaveBeenCalled();
    fetching = 0;
    c.step(16);
    await shown;
    expect(fake.calls).toEqual(["unmaximize", "show self", "focus self"]);
    // Once per page.
    await revealWindow({ isFetching: () => 0 }, true, fake.client, c.fake);
    expect(fake.windows.show).toHaveBeenCalledTimes(1);
  });

  it("shows a slow window after 2.5 s anyway, without focus when asked", async () => {
    const fake = fakeClient();
    const c = clock();
    const shown = revealWindow({ isFetching: () => 3 }, false, fake.client, c.fake);
    c.step(2400);
    expect(fake.windows.show).not.toHaveBeenCalled();
    c.step(200);
    await shown;
    expect(fake.calls).toEqual(["show self"]);
  });
});
