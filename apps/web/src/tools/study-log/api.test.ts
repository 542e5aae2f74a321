import { QueryClient } from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../../core/api/errors";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter } from "../../core/sync/write";
import type { WriteNotice } from "../../core/sync/write";
import { logRun } from "../pomodoro-timer/logRun";
import { deleteStudyLogEntry, saveWeeklyGoal, studyLogKey, type StudyLogWriteContext } from "./api";
import { deskOfferKey, draftKey, loadDeskOffer, loadDraft, saveDraft } from "./deviceNotes";
import type { StudyLog } from "./model/types";

const log = (): StudyLog => ({
  entries: [
    {
      id: "a",
      source: "manual",
      date: "2026-12-14",
      started_at: "2026-12-14T09:00:00.000Z",
      ended_at: null,
      duration_seconds: 600,
      subject: "Biology",
      topic_name: null,
      topic: null,
      goal: "",
      note: "",
    },
  ],
  subjects: ["Biology"],
  weekly_goal_minutes: null,
});

function setup(answer: SubmitResult<unknown> | Error) {
  const queryClient = new QueryClient();
  // Two cached ranges of the log: a queued change reaches both.
  queryClient.setQueryData(studyLogKey("2026-12-16"), log());
  queryClient.setQueryData(studyLogKey("2026-12-17"), log());
  const invalidate = vi.spyOn(queryClient, "invalidateQueries");
  const notices: WriteNotice[] = [];
  const send = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const context: StudyLogWriteContext = {
    queryClient,
    write: createWriter({
      queryClient,
      submit: send as SubmitMutation,
      notify: (notice) => notices.push(notice),
      describe: (error) => (error instanceof Error ? error.message : undefined),
      chain: createChain(),
    }),
    label: "Study Log",
    failure: "This could not be saved",
  };
  const cached = () =>
    queryClient.getQueriesData<StudyLog>({ queryKey: ["study-log"] }).map(([, data]) => data);
  return { context, send, notices, invalidate, cached };
}

afterEach(() => localStorage.clear());

describe("study log writes", () => {
  it("changes every cached range when queued, and reloads the log when sent at once", async () => {
    const queued = setup({ queued: true });
    await saveWeeklyGoal(queued.context, 300);
    expect(queued.cached().map((l) => l?.weekly_goal_minutes)).toEqual([300, 300]);
    expect(queued.send).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "PUT",
        path: "/study-log/settings",
        body: { weekly_goal_minutes: 300 },
        label: "Study Log",
        invalidate: [["study-log"]],
      }),
    );
    expect(queued.invalidate).not.toHaveBeenCalled();

    const sent = setup({ queued: false, data: { data: null } });
    await deleteStudyLogEntry(sent.context, "a");
    expect(sent.invalidate).toHaveBeenCalledWith({ queryKey: ["study-log"] });
  });

  it("puts the log back and says so when the service refuses", async () => {
    const { context, notices, cached } = setup(
      new ApiError({ status: 422, code: "validation_failed", title: "Nope." }),
    );
    const outcome = await deleteStudyLogEntry(context, "a");
    expect(outcome.ok).toBe(false);
    expect(cached().map((l) => l?.entries.length)).toEqual([1, 1]);
    expect(notices).toEqual([{ tone: "error", title: "This could not be saved", text: "Nope." }]);
  });
});

describe("a timer run ending", () => {
  const record = {
    id: "0199a000-0000-7000-8000-000000000001",
    goal: "",
    plan: null,
    started_at: Date.parse("2026-12-14T09:00:00.000Z"),
    elapsed: 0,
    running_since: null,
    paused_at: null,
  };

  it("logs a minute or more under the timer's id with the draft, then clears its note", async () => {
    saveDraft({ subject: "Biology", topic: "", note: "Cells" });
    const { context, send } = setup({ queued: true });
    const run = logRun(context, record, 46_800);
    await vi.waitFor(() => expect(send).toHaveBeenCalled());
    expect(run).toEqual({ seconds: 46_800, entryId: record.id, subject: "Biology", topic: "" });
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        path: `/study-log/entries/${record.id}`,
        body: {
          source: "timer",
          started_at: "2026-12-14T09:00:00.000Z",
          duration_seconds: 43_200,
          subject: "Biology",
          topic_name: null,
          note: "Cells",
        },
      }),
    );
    expect(loadDraft()).toEqual({ subject: "Biology", topic: "", note: "" });
    expect(loadDeskOffer()).toEqual({ subject: "Biology", topic: "" });
  });

  it("logs nothing under a minute and keeps the draft", () => {
    localStorage.setItem(draftKey, JSON.stringify({ subject: "", topic: "", note: "Cells" }));
    const { context, send } = setup({ queued: true });
    expect(logRun(context, record, 59).entryId).toBeNull();
    expect(send).not.toHaveBeenCalled();
    expect(loadDraft().note).toBe("Cells");
    expect(localStorage.getItem(deskOfferKey)).toBeNull();
  });
});
