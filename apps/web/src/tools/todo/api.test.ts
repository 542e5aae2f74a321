import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import { createElement } from "react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TodayProvider } from "../../core/time/TodayProvider";
import { ApiError } from "../../core/api/errors";
import { createOutbox } from "../../core/outbox/engine";
import { createMemoryStorage } from "../../core/outbox/storage";
import { createSubmitMutation } from "../../core/outbox/submit";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter } from "../../core/sync/write";
import type { WriteNotice } from "../../core/sync/write";
import { createTodo, deleteTodo, todoQueryKey, updateTodo, useTodoBoard } from "./api";
import type { TodoWriteContext } from "./api";
import type { TodoChanges } from "./model/changes";
import type { Todo, TodoBoard } from "./model/types";

const linked = { task_id: "t", topic_id: "p", topic_name: "Maths" };

function board(todos: Partial<Todo>[]): TodoBoard {
  return {
    today: "2026-12-16",
    lists: [{ id: "inbox", name: "Inbox", position: 0, color: null }],
    todos: todos.map((fields, index) => ({
      id: `t${index}`,
      list_id: "inbox",
      kind: "todo",
      title: "x",
      note: null,
      priority: "normal",
      due_date: null,
      due_time: null,
      remind_before: null,
      focus_date: null,
      position: index,
      completed_at: null,
      created_at: "2026-12-01T00:00:00Z",
      study: null,
      ...fields,
    })),
    steps: [],
    day: null,
  };
}

const failure = "Could not save the change.";

function setup(answer: SubmitResult<unknown> | Error, cached?: TodoBoard, submit?: SubmitMutation) {
  const queryClient = new QueryClient();
  if (cached) queryClient.setQueryData(todoQueryKey, cached);
  const invalidate = vi.spyOn(queryClient, "invalidateQueries");
  const notices: WriteNotice[] = [];
  const pings: string[] = [];
  const send = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const context: TodoWriteContext = {
    queryClient,
    write: createWriter({
      queryClient,
      submit: submit ?? (send as SubmitMutation),
      notify: (notice) => notices.push(notice),
      describe: (error) => (error instanceof Error ? error.message : undefined),
      sendPing: (key) => pings.push(key),
      chain: createChain(),
    }),
    label: "To-do List",
    failure,
    now: () => "2026-12-16T10:00:00.000Z",
  };
  const cachedBoard = () => queryClient.getQueryData<TodoBoard>(todoQueryKey);
  return { queryClient, invalidate, context, send, notices, pings, cachedBoard };
}

describe("to-do writes", () => {
  it("takes the service's board when sent at once, and pings", async () => {
    const answer = board([{ title: "from service" }]);
    const { context, send, pings, cachedBoard } = setup(
      { queued: false, data: { data: answer } },
      board([]),
    );
    await createTodo(context, { title: " Read ", due_date: "2026-12-16" });
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "PUT",
        path: expect.stringMatching(/^\/todo\/todos\/[0-9a-f-]{36}$/),
        body: { title: "Read", due_date: "2026-12-16" },
        label: "To-do List",
        invalidate: [["todo"]],
      }),
    );
    expect(cachedBoard()).toEqual(answer);
    expect(pings).toEqual(["qm.todo.ping"]);
  });

  it("shows a queued change at once, leaving the study desk alone", async () => {
    const { context, invalidate, cachedBoard } = setup({ queued: true }, board([{}, {}]));
    await updateTodo(context, "t1", { completed: true });
    expect(cachedBoard()?.todos[1]?.completed_at).toBe("2026-12-16T10:00:00.000Z");
    expect(invalidate).not.toHaveBeenCalledWith({ queryKey: ["study"] });
  });

  it("puts the board back, loads it again and tells the person when the service refuses", async () => {
    const refusal = new ApiError({ status: 422, code: "todo_focus_only_todos", title: "No." });
    const { context, invalidate, notices, pings, cachedBoard } = setup(refusal, board([{}]));
    const outcome = await deleteTodo(context, "t0");
    expect(outcome.ok).toBe(false);
    expect(cachedBoard()?.todos.map((todo) => todo.id)).toEqual(["t0"]);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["todo"] });
    expect(notices).toEqual([{ tone: "error", title: failure, text: "No." }]);
    expect(pings).toEqual([]);
  });

  // A load that was on its way before the change knows only the older board.
  it.each([
    ["sent at once", { queued: false, data: { data: board([{ title: "new" }]) } }],
    ["queued", { queued: true }],
  ])("keeps the change when an older load lands after it (%s)", async (_name, answer) => {
    const { queryClient, context, cachedBoard } = setup(answer, board([]));
    let land: (older: TodoBoard) => void = () => undefined;
    const loading = queryClient.fetchQuery({
      queryKey: todoQueryKey,
      queryFn: () => new Promise<TodoBoard>((resolve) => (land = resolve)),
      staleTime: 0,
    });
    await createTodo(context, { title: "new" });
    land(board([]));
    await loading.catch(() => undefined);
    expect(cachedBoard()?.todos.map((todo) => todo.title)).toEqual(["new"]);
  });

  it("refreshes the study desk when a to-do is linked to it", async () => {
    const { context, invalidate } = setup(
      { queued: false, data: { data: board([{ study: linked }]) } },
      board([]),
    );
    await updateTodo(context, "t0", { completed: true });
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["study"] });
  });
});

describe("writes to one to-do", () => {
  /**
   * The real outbox and submit over a service that keeps the last completion
   * it was sent. The first change is slow and then cannot reach the service.
   */
  async function againstService() {
    const arrived: boolean[] = [];
    let release: () => void = () => undefined;
    const firstLeft = new Promise<void>((resolve) => (release = resolve));
    let directs = 0;
    const accept = (body: unknown) => arrived.push((body as TodoChanges).completed === true);
    const outbox = createOutbox({
      storage: createMemoryStorage(),
      send: async (mutations) =>
        mutations.map((mutation) => {
          accept(mutation.body);
          return { mutation_id: mutation.mutation_id, outcome: "applied" as const, status: 200 };
        }),
      sendDirect: () => Promise.reject(new Error("not used")),
      random: () => 0,
    });
    let ids = 0;
    await outbox.start();
    const submit = createSubmitMutation({
      outbox,
      sendNow: async (input) => {
        directs += 1;
        if (directs === 1) {
          await firstLeft;
          throw new ApiError({ status: 503, code: "service_unavailable" });
        }
        accept(input.body);
        return { data: undefined };
      },
      noteVersions: () => undefined,
      pullAfterPush: () => undefined,
      newId: () => `m-${++ids}`,
    });
    return { submit, arrived, release, outbox };
  }

  it("reach the service in the order they were made, a retried first one included", async () => {
    const service = await againstService();
    const { context, cachedBoard } = setup({ queued: true }, board([{}]), service.submit);
    const tick = updateTodo(context, "t0", { completed: true });
    const untick = updateTodo(context, "t0", { completed: false });
    await Promise.resolve();
    service.release();
    await Promise.all([tick, untick]);
    await service.outbox.flush();
    expect(service.arrived).toEqual([true, false]);
    expect(cachedBoard()?.todos[0]?.completed_at).toBeNull();
  });
});

describe("the board query", () => {
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it.each([
    [
      "another window changed the board",
      () => void window.dispatchEvent(new StorageEvent("storage", { key: "qm.todo.ping" })),
    ],
    ["the day turned", () => void vi.advanceTimersByTime(60_000)],
  ])("loads the board again when %s", (_name, happen: () => void) => {
    // 23:59:30 in Berlin.
    vi.useFakeTimers({ now: Date.parse("2026-12-16T22:59:30Z") });
    const queryClient = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
    queryClient.setQueryData(todoQueryKey, board([]));
    const invalidate = vi.spyOn(queryClient, "invalidateQueries").mockResolvedValue();
    const wrapper = ({ children }: { children: ReactNode }) =>
      createElement(
        QueryClientProvider,
        { client: queryClient },
        createElement(TodayProvider, { timeZone: "Europe/Berlin", children }),
      );
    renderHook(() => useTodoBoard(), { wrapper });
    expect(invalidate).not.toHaveBeenCalled();
    act(happen);
    expect(invalidate).toHaveBeenCalledExactlyOnceWith({ queryKey: ["todo"] });
  });
});
