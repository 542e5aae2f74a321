import { describe, expect, it } from "vitest";
import cases from "../../../../../../testdata/study-sessions.json";
import { withSession } from "./changes";
import {
  afterwardsApplies,
  daysText,
  draftOf,
  examBody,
  examsInOrder,
  nearestCountdown,
  splitExams,
} from "./exams";
import { clockText, searchAreas, studyTimeText, understandingDashes } from "./library";
import { elapsedNow, endedSession, pausedSession, resumedSession, startedSession } from "./session";
import { renamedTitle, tasksInOrder } from "./tasks";
import type { Exam, KnowledgeStatus, Library, StudySession, Task, Topic } from "./types";

const topic = (
  id: string,
  area_id: string,
  name: string,
  status: KnowledgeStatus = "not_started",
) => ({ id, area_id, name, status }) as Topic;

describe("times as words", () => {
  it.each([
    [0, "0m", "00:00:00"],
    [59, "0m", "00:00:59"],
    [60, "1m", "00:01:00"],
    [3599, "59m", "00:59:59"],
    [3660, "1h 1m", "01:01:00"],
    [-5, "0m", "00:00:00"],
    [360_000, "100h 0m", "100:00:00"],
  ])("%i s reads %s and %s", (seconds, text, clock) => {
    expect(studyTimeText(seconds)).toBe(text);
    expect(clockText(seconds)).toBe(clock);
  });
});

describe("understanding dashes", () => {
  const statuses = (list: [KnowledgeStatus, number][]) =>
    list.flatMap(([status, n]) => Array.from({ length: n }, () => ({ status })));

  it("samples more than twelve topics down to twelve, furthest first", () => {
    const dashes = understandingDashes(
      statuses([
        ["not_started", 25],
        ["can_apply", 5],
      ]),
    );
    expect(dashes).toHaveLength(12);
    expect(dashes.slice(0, 2)).toEqual(["can_apply", "can_apply"]);
    expect(dashes.slice(2).every((s) => s === "not_started")).toBe(true);
  });

  it("draws one dash per topic up to twelve, none without topics", () => {
    expect(understandingDashes([])).toEqual([]);
    expect(
      understandingDashes(
        statuses([
          ["exploring", 1],
          ["can_explain", 1],
          ["can_apply", 1],
        ]),
      ),
    ).toEqual(["can_apply", "can_explain", "exploring"]);
  });
});

describe("library search", () => {
  const library = {
    areas: [
      { id: "a1", name: "Biology" },
      { id: "a2", name: "Spanish" },
    ],
    topics: [
      topic("t1", "a1", "Cell Division"),
      topic("t2", "a1", "Photosynthesis"),
      topic("t3", "a2", "Past tense"),
    ],
    open_session: null,
  } as unknown as Library;

  it.each([
    ["  division ", ["Biology"]],
    ["SPAN", ["Spanish"]],
    ["s", ["Biology", "Spanish"]],
    ["", ["Biology", "Spanish"]],
    ["chemistry", []],
  ])("%j keeps %j", (query, names) => {
    expect(searchAreas(library, query).map((a) => a.name)).toEqual(names);
  });
});

describe("queued session commands", () => {
  const at = (text: string) => Date.parse(text);
  for (const c of cases.sessions) {
    it(c.name, () => {
      const plan = c.plan
        ? {
            intervals: c.plan.intervals,
            focus_seconds: c.plan.focus_minutes * 60,
            break_seconds: c.plan.break_minutes * 60,
          }
        : null;
      let session: StudySession = startedSession(
        { id: "s", topic_id: "t", goal: "", plan },
        at(c.start),
      );
      for (const step of c.commands) {
        const now = at(step.at);
        const move = { pause: pausedSession, resume: resumedSession, end: endedSession }[
          step.command as "pause" | "resume" | "end"
        ];
        session = move(session, now);
        const { state, started_at, paused_at, ended_at, duration_seconds, counted } = session;
        expect({
          state,
          started_at,
          paused_at,
          ended_at,
          elapsed_seconds: elapsedNow(session, now),
          duration_seconds,
          counted,
        }).toEqual(step.expect);
      }
    });
  }

  it("counts a running session on from its arrival, a paused one not at all", () => {
    const running = {
      state: "running",
      elapsed_seconds: 100,
      received_at: 0,
      plan: null,
    } as StudySession;
    expect(elapsedNow(running, 61_999)).toBe(161);
    expect(elapsedNow({ ...running, state: "paused" }, 61_999)).toBe(100);
    expect(elapsedNow(null, 5)).toBe(0);
  });

  it("takes an ended session out of the library, and only that one", () => {
    const open = startedSession({ id: "s", topic_id: "t", goal: "", plan: null }, 0);
    const library = { areas: [], topics: [], open_session: open } as Library;
    expect(withSession(library, endedSession(open, 60_000)).open_session).toBeNull();
    expect(withSession(library, { ...open, id: "other", state: "ended" }).open_session).toBe(open);
  });
});

describe("to-dos", () => {
  const task = (id: string, done: boolean, sort_order: number) =>
    ({ id, done, sort_order }) as Task;

  it("lists open to-dos first, each group in the service's order", () => {
    const ordered = tasksInOrder([task("a", true, 1), task("b", false, 9e15), task("c", false, 2)]);
    expect(ordered.map((t) => t.id)).toEqual(["c", "b", "a"]);
  });

  it.each([
    ["   ", null],
    [" Read ", null],
    ["Read again ", "Read again"],
  ])("renaming “Read” to %j saves %j", (text, saved) => {
    expect(renamedTitle({ title: "Read" }, text)).toBe(saved);
  });
});

describe("exams", () => {
  const exam = (
    name: string,
    exam_date: string,
    exam_time: string | null = null,
    show_countdown = true,
  ) => ({ id: name, name, exam_date, exam_time, show_countdown }) as Exam;
  const today = "2027-03-10";

  it("orders by day, timed before untimed, then by name", () => {
    const ordered = examsInOrder([
      exam("Later", "2027-03-11", "08:00"),
      exam("Anatomy", "2027-03-10"),
      exam("Zoology", "2027-03-10", "09:00"),
      exam("Botany", "2027-03-10", "09:00"),
    ]);
    expect(ordered.map((e) => e.name)).toEqual(["Botany", "Zoology", "Anatomy", "Later"]);
  });

  it.each([
    [-1, "days.today", 0],
    [0, "days.today", 0],
    [1, "days.tomorrow", 1],
    [2, "days.in", 2],
  ])("%i days read %s", (days, key, count) => {
    expect(daysText(days)).toEqual({ key, count });
  });

  it("counts down to the nearest upcoming exam that asks for it", () => {
    const exams = [
      exam("Yesterday", "2027-03-09"),
      exam("Quiet", "2027-03-10", null, false),
      exam("Next", "2027-03-12"),
    ];
    expect(nearestCountdown(exams, today)?.name).toBe("Next");
    const { upcoming, past } = splitExams(exams, today);
    expect(upcoming.map((e) => e.name)).toEqual(["Quiet", "Next"]);
    expect(past.map((e) => e.name)).toEqual(["Yesterday"]);
    expect(nearestCountdown([exam("Quiet", "2027-03-10", null, false)], today)).toBeNull();
  });

  it("sends outcome and result only once the day has come", () => {
    const recorded = {
      ...draftOf(null),
      name: " Biology ",
      outcome: "passed" as const,
      result: " 1.3 ",
    };
    expect(examBody({ ...recorded, date: "2027-03-10" }, today)).toMatchObject({
      ok: true,
      body: { name: "Biology", passed: true, result: "1.3", exam_time: null, area_id: null },
    });
    expect(examBody({ ...recorded, date: "2027-04-01" }, today)).toMatchObject({
      ok: true,
      body: { passed: null, result: null },
    });
    expect(afterwardsApplies(today, today)).toBe(true);
    expect(afterwardsApplies("2027-03-11", today)).toBe(false);
  });

  it("names every missing field at once", () => {
    expect(examBody({ ...draftOf(null), name: "  " }, today)).toEqual({
      ok: false,
      errors: { name: "exams.nameMissing", date: "exams.dateMissing" },
    });
  });
});
