import { describe, expect, it } from "vitest";
import cases from "../../../../../../testdata/focus-phases.json";
import { defaultPlan, planFields, planTotals, startingPlan, takeTyped } from "./plan";
import {
  displayOf,
  durationParts,
  intervalDots,
  phaseKey,
  phaseOf,
  reactionTo,
  reactionToRemoval,
  snapshotOf,
  type SessionSnapshot,
} from "./phases";
import {
  applyIntervalEnd,
  entryIdOf,
  focusSeconds,
  loggedSeconds,
  pauseTimer,
  readLastPlan,
  readTimerRecord,
  resumeTimer,
  startTimer,
  type TimerRecord,
} from "./timer";

const asRecord = (value: unknown) => value as TimerRecord;

describe("the stored timer", () => {
  const sound = {
    id: "x",
    goal: "Summary",
    plan: { intervals: 4, focus_seconds: 1500, break_seconds: 300 },
    started_at: 1,
    elapsed: 0,
    running_since: 1,
    paused_at: null,
  };
  it.each([
    ["not JSON", "{oops"],
    ["an array", "[]"],
    ["intervals 0", JSON.stringify({ ...sound, plan: { ...sound.plan, intervals: 0 } })],
    ["half seconds", JSON.stringify({ ...sound, plan: { ...sound.plan, focus_seconds: 1.5 } })],
    ["a text id missing", JSON.stringify({ ...sound, id: 7 })],
    ["a text start", JSON.stringify({ ...sound, started_at: "1" })],
    ["running since a text", JSON.stringify({ ...sound, running_since: "now" })],
    ["no paused_at", JSON.stringify({ ...sound, paused_at: undefined })],
  ])("reads %s as no timer", (_, text) => {
    expect(readTimerRecord(text)).toBeNull();
  });

  it("reads a sound record, an open one and a goal that is no text as empty", () => {
    expect(readTimerRecord(JSON.stringify(sound))).toEqual(sound);
    expect(readTimerRecord(JSON.stringify({ ...sound, plan: null, goal: 5 }))).toEqual({
      ...sound,
      plan: null,
      goal: "",
    });
    expect(readTimerRecord(null)).toBeNull();
  });

  it("reads the last plan only when all three fields are numbers", () => {
    const plan = { intervals: 6, focus_minutes: 50, break_minutes: 10 };
    expect(readLastPlan(JSON.stringify(plan))).toEqual(plan);
    expect(readLastPlan(JSON.stringify({ ...plan, break_minutes: "10" }))).toBeNull();
    expect(readLastPlan("nope")).toBeNull();
  });
});

describe("the interval-end rule and focus seconds", () => {
  it.each(cases.interval_end.map((c) => [c.name, c] as const))("%s", (_, c) => {
    expect(applyIntervalEnd(asRecord(c.record), c.now)).toEqual(c.expect);
  });
  it.each(cases.focus_seconds.map((c) => [c.name, c] as const))("%s", (_, c) => {
    expect(focusSeconds(asRecord(c.record), c.now)).toBe(c.seconds);
  });
  it.each(cases.operations.map((c) => [c.name, c] as const))("%s", (_, c) => {
    const op = c.op === "pause" ? pauseTimer : resumeTimer;
    expect(op(asRecord(c.record), c.now)).toEqual(c.expect);
  });
  it("logs a minute or more, at most twelve hours", () => {
    for (const [seconds, logged] of cases.logged_seconds) {
      expect(loggedSeconds(seconds as number)).toBe(logged);
    }
  });
});

describe("the phase model", () => {
  it.each(cases.phases.map((c) => [c.name, c] as const))("%s", (_, c) => {
    const phase = phaseOf(snapshotOf(asRecord(c.record), c.now), c.now);
    expect(phase).toEqual(c.phase);
    expect(phaseKey(phase)).toBe(c.key);
  });
  it.each(cases.snapshots.map((c) => [c.name, c] as const))("%s", (_, c) => {
    const phase = phaseOf(c.snapshot as SessionSnapshot, c.now);
    expect(phase).toMatchObject({ ...c.phase, progress: expect.closeTo(c.phase.progress ?? 0) });
    expect(phaseKey(phase)).toBe(c.key);
  });
  it.each(cases.reactions.map(([previous, key, reaction]) => [previous, key, reaction] as const))(
    "from %s to %s reacts with %s",
    (previous, key, reaction) => {
      expect(reactionTo(previous ?? null, key ?? null)).toBe(reaction);
    },
  );

  it("runs a plan left alone from start to end with the reactions in order", () => {
    const start = 1_800_000_000_000;
    let record = startTimer(defaultPlan, "  Finish meiosis  ", start, "id");
    expect(record.goal).toBe("Finish meiosis");
    let seen: string | null = null;
    const done: string[] = [];
    for (let second = 0; second <= 7200; second += 1) {
      const now = start + second * 1000;
      const key = phaseKey(phaseOf(snapshotOf(record, now), now));
      const reaction = reactionTo(seen, key);
      seen = key;
      if (!reaction) continue;
      done.push(`${reaction}@${second}`);
      if (reaction === "pause") record = pauseTimer(record, now);
      if (reaction === "resume") record = resumeTimer(record, now);
      if (reaction === "complete") {
        expect(focusSeconds(record, now)).toBe(6000);
        break;
      }
    }
    expect(done).toEqual([
      "pause@1500",
      "resume@1800",
      "pause@3300",
      "resume@3600",
      "pause@5100",
      "resume@5400",
      "complete@6900",
    ]);
  });

  it("praises a run another window ended at its last interval's end, not one ended early", () => {
    const start = 1_800_000_000_000;
    const one = { intervals: 1, focus_minutes: 25, break_minutes: 5 };
    const record = startTimer(one, "", start, "id");
    const end = start + 1500 * 1000;
    expect(
      [
        ["focus-1", record, end],
        ["focus-1", record, end + 5000],
        ["focus-1", record, end - 1000],
        ["paused-1", record, end],
        ["done", record, end],
        [null, record, end],
        ["focus-1", null, end],
      ].map(([previous, removed, now]) =>
        reactionToRemoval(previous as string | null, removed as TimerRecord | null, now as number),
      ),
    ).toEqual(["complete", "complete", null, null, null, null, null]);
  });
});

describe("what the card shows", () => {
  const at = (record: Partial<TimerRecord>, now: number) =>
    phaseOf(
      snapshotOf(
        {
          id: "x",
          goal: "",
          plan: { intervals: 4, focus_seconds: 1500, break_seconds: 300 },
          started_at: 0,
          elapsed: 0,
          running_since: 0,
          paused_at: null,
          ...record,
        },
        now,
      ),
      now,
    );

  it("draws each phase with its label, clock and caption", () => {
    expect(displayOf(null)).toEqual({
      share: 0,
      state: "idle",
      label: { key: "ready" },
      clock: 0,
      caption: null,
    });
    expect(displayOf(at({}, 600_000))).toEqual({
      share: 0.4,
      state: "running",
      label: { key: "interval", index: 1, count: 4 },
      clock: 900,
      caption: { key: "studying" },
    });
    expect(displayOf(at({ elapsed: 2100, running_since: null, paused_at: 1 }, 5_000_000))).toEqual(
      expect.objectContaining({ state: "paused", clock: 900, caption: { key: "onPause" } }),
    );
    expect(displayOf(at({}, 1_560_000))).toEqual(
      expect.objectContaining({
        state: "break",
        label: { key: "break" },
        clock: 240,
        caption: { key: "nextInterval", index: 2, count: 4 },
      }),
    );
    expect(displayOf(at({}, 7_200_000))).toEqual(
      expect.objectContaining({
        label: { key: "breakOver" },
        caption: { key: "continueWhenReady" },
      }),
    );
    expect(displayOf(at({ elapsed: 6000, running_since: null, paused_at: 1 }, 9_000_000))).toEqual({
      share: 1,
      state: "paused",
      label: { key: "allDone" },
      clock: 6000,
      caption: { key: "endSession" },
    });
    expect(displayOf({ phase: "open", seconds: 5400 }).share).toBe(0.5);
  });

  it("fills the interval dots up to the current one", () => {
    expect(intervalDots(at({ elapsed: 1500 }, 600_000))).toEqual({
      fills: [100, 40, 0, 0],
      done: 1,
    });
    expect(intervalDots(at({}, 1_600_000))).toEqual({ fills: [100, 0, 0, 0], done: 1 });
    expect(intervalDots({ phase: "done", count: 2, seconds: 3000 })).toEqual({
      fills: [100, 100],
      done: 2,
    });
    expect(intervalDots({ phase: "open", seconds: 1 })).toBeNull();
  });

  it("speaks durations in whole minutes", () => {
    expect(durationParts(59)).toEqual({ hours: 0, minutes: 0 });
    expect(durationParts(1500)).toEqual({ hours: 0, minutes: 25 });
    expect(durationParts(3900)).toEqual({ hours: 1, minutes: 5 });
  });
});

describe("the plan dialog's fields", () => {
  const rule = (field: string) => {
    const found = planFields.find((r) => r.field === field);
    if (!found) throw new Error(field);
    return found;
  };
  it.each([
    ["4", 4],
    [" 12 ", 12],
    ["13", null],
    ["0", null],
    ["2.5", null],
    ["", null],
    ["1e1", null],
  ])("takes %j typed as intervals as %s", (text, taken) => {
    expect(takeTyped(rule("intervals"), text)).toBe(taken);
  });

  it("starts from the last plan field by field", () => {
    expect(startingPlan(null)).toEqual(defaultPlan);
    expect(startingPlan({ intervals: 6, focus_minutes: 200, break_minutes: 10.5 })).toEqual({
      intervals: 6,
      focus_minutes: 25,
      break_minutes: 5,
    });
    expect(takeTyped(rule("focus_minutes"), "180")).toBe(180);
  });

  it("sums the session's length", () => {
    expect(planTotals(defaultPlan)).toEqual({ breaks: 3, totalMinutes: 115 });
    expect(planTotals({ intervals: 1, focus_minutes: 50, break_minutes: 10 })).toEqual({
      breaks: 0,
      totalMinutes: 50,
    });
  });
});

describe("the logged run", () => {
  it("keeps the timer's id when it has the UUID form", () => {
    const record = readTimerRecord(
      JSON.stringify({
        id: "0199A000-0000-7000-8000-00000000000F",
        goal: "",
        plan: null,
        started_at: 0,
        elapsed: 0,
        running_since: 0,
        paused_at: null,
      }),
    );
    if (!record) throw new Error("unread");
    expect(entryIdOf(record, () => "new")).toBe("0199A000-0000-7000-8000-00000000000F");
    expect(entryIdOf({ ...record, id: "timer-1" }, () => "new")).toBe("new");
  });
});
