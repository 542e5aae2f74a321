import { describe, expect, it } from "vitest";
import { inAppPath, parseCloseChoice, parseTodoAtStart } from "./desktopSettings";
import { floatTargetOf } from "./float/FloatRoute";
import { parseFloatView } from "../tools/todo/float/floatView";

describe("desktop settings as stored", () => {
  it.each([
    ["1", true],
    ["0", false],
    [null, null],
    ["yes", null],
  ])("close choice %j reads as %j", (stored, choice) => {
    expect(parseCloseChoice(stored)).toBe(choice);
  });

  it.each([
    ["1", "today"],
    ["today", "today"],
    ["upcoming", "upcoming"],
    ["0", null],
    ["week", null],
    [null, null],
  ])("to-do at start %j opens on %j", (stored, view) => {
    expect(parseTodoAtStart(stored)).toBe(view);
  });

  it.each([
    ["/tools/todo", "/tools/todo"],
    ["/tools/todo?view=all#top", "/tools/todo?view=all#top"],
    ["/a/../settings", "/settings"],
    ["//evil.example/x", null],
    ["/\\evil.example", null],
    ["https://evil.example/", null],
    ["javascript:alert(1)", null],
    ["/tools\n/todo", null],
    [42, null],
    ["", null],
  ])("an address to open %j is %j", (payload, path) => {
    expect(inAppPath(payload)).toBe(path);
  });
});

describe("float views", () => {
  it("finds the tool behind each floating address", () => {
    expect(floatTargetOf("/float/todo")).toMatchObject({ gate: "todo", pageKey: "todo" });
    expect(floatTargetOf("/float/todo")?.page).toBeTypeOf("function");
    expect(floatTargetOf("/float/capture")).toMatchObject({ gate: "pocket" });
    expect(floatTargetOf("/float/notice")).toMatchObject({ gate: "none" });
    expect(floatTargetOf("/float/wins")).toMatchObject({ gate: "wins", pageKey: "littleWins" });
    expect(floatTargetOf("/float/timer")).toMatchObject({ gate: "study", pageKey: "studyDesk" });
    expect(floatTargetOf("/float/timer")?.page).toBeTypeOf("function");
    // A view not built yet is still found, without a page of its own.
    expect(floatTargetOf("/float/notes")).toMatchObject({ gate: "study", pageKey: "studyDesk" });
    expect(floatTargetOf("/float/notes")?.page).toBeUndefined();
    expect(floatTargetOf("/float/nothing")).toBeNull();
  });

  it.each([
    ["tomorrow", "tomorrow"],
    ["study:0193", "study:0193"],
    ["study:", "today"],
    [null, "today"],
    ["capture", "today"],
  ])("a to-do window topic %j shows %j", (topic, view) => {
    expect(parseFloatView(topic)).toBe(view);
  });
});
