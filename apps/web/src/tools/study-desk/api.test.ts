import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../../core/api/errors";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter, type WriteNotice } from "../../core/sync/write";
import { createStudyWrites, libraryKey, topicKey } from "./api";
import { startedSession } from "./model/session";
import type { Library, Topic, TopicDetail } from "./model/types";

const topic = {
  id: "t1",
  area_id: "a1",
  name: "Cell Division",
  status: "not_started",
  total_seconds: 120,
  tasks_total: 0,
  tasks_done: 0,
} as Topic;
const now = Date.parse("2027-01-15T09:00:00.000Z");

function setup(answer: SubmitResult<unknown> | Error, open: Library["open_session"] = null) {
  const queryClient = new QueryClient();
  queryClient.setQueryData<Library>(libraryKey, { areas: [], topics: [topic], open_session: open });
  queryClient.setQueryData<TopicDetail>(topicKey("t1"), {
    ...topic,
    goal: "",
    known: "",
    unclear: "",
    next_time: "",
    tasks: [],
  });
  const notices: WriteNotice[] = [];
  const send = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const writes = createStudyWrites({
    queryClient,
    write: createWriter({
      queryClient,
      submit: send as SubmitMutation,
      notify: (notice) => notices.push(notice),
      describe: (error) => (error instanceof Error ? error.message : undefined),
      sendPing: () => undefined,
      chain: createChain(),
    }),
    texts: (key) => key,
    now: () => now,
    newId: () => "s1",
    online: () => false,
  });
  const library = () => queryClient.getQueryData<Library>(libraryKey) as Library;
  const detail = () => queryClient.getQueryData<TopicDetail>(topicKey("t1")) as TopicDetail;
  return { writes, send, notices, library, detail };
}

describe("study writes", () => {
  it("puts a refused status back in the library and the topic, with a notice", async () => {
    const { writes, notices, library, detail } = setup(
      new ApiError({ status: 422, code: "validation_failed" }),
    );
    await writes.setTopicStatus("t1", "can_apply");
    expect(library().topics[0]?.status).toBe("not_started");
    expect(detail().status).toBe("not_started");
    expect(notices.map((n) => n.title)).toEqual(["status.title"]);
  });

  it("shows a queued to-do and its counts at once in the topic and the library", async () => {
    const { writes, send, library, detail } = setup({ queued: true });
    await writes.saveTask("k1", { topic_id: "t1", title: "Read", done: true });
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({ method: "PUT", path: "/study/tasks/k1" }),
    );
    expect(detail().tasks.map((t) => [t.title, t.done])).toEqual([["Read", true]]);
    expect(library().topics[0]).toMatchObject({ tasks_total: 1, tasks_done: 1 });
  });

  it("starts, then ends a queued session: open at once, counted into the total from a minute", async () => {
    const { writes, send, library, detail } = setup({ queued: true });
    const session = await writes.startSession({ topicId: "t1", goal: "", plan: null });
    expect(library().open_session).toMatchObject({
      id: "s1",
      state: "running",
      elapsed_seconds: 0,
    });
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        body: expect.objectContaining({
          topic_id: "t1",
          plan: null,
          at: "2027-01-15T09:00:00.000Z",
        }),
      }),
    );
    expect(session).not.toBeNull();
    const ended = session && (await writes.endSession({ ...session, received_at: now - 60_000 }));
    expect(ended).toMatchObject({ state: "ended", duration_seconds: 60, counted: true });
    expect(library().open_session).toBeNull();
    expect(library().topics[0]?.total_seconds).toBe(180);
    expect(detail().total_seconds).toBe(180);
  });

  it("reloads the library when another session is open already", async () => {
    const { writes, notices, library } = setup(
      new ApiError({ status: 409, code: "study_session_running" }),
      startedSession({ id: "other", topic_id: "t9", goal: "", plan: null }, now),
    );
    expect(await writes.startSession({ topicId: "t1", goal: "", plan: null })).toBeNull();
    expect(library().open_session?.id).toBe("other");
    expect(notices.map((n) => n.title)).toEqual(["session.startFailed"]);
  });
});
