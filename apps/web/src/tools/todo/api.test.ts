import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import { createElement } from "react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TodayProvider } from "../../core/time/TodayProvider";
import { createTodo, deleteTodo, todoQueryKey, updateTodo, useTodoBoard } from "./api";
import type { TodoWriteDependencies } from "./api";
import type { Todo, TodoBoard } from "./model/types";

const options = { label: "To-do List", notLoaded: "The to-do list is not loaded yet." };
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

function setup(answer: { queued: boolean; data?: { data?: TodoBoard } }, cached?: TodoBoard) {
  const queryClient = new QueryClient();
  if (cached) queryClient.setQueryData(todoQueryKey, cached);
  const invalidate = vi.spyOn(queryClient, "invalidateQueries");
  const deps: TodoWriteDependencies = {
    submit: vi.fn(() => Promise.resolve(answer)) as TodoWriteDependencies["submit"],
    now: () => "2026-12-16T10:00:00.000Z",
    ping: vi.fn(),
  };
  return { queryClient, invalidate, deps };
}

describe("to-do writes", () => {
  it("takes the service's board when sent at once, and pings", async () => {
    const answer = board([{ title: "from service" }]);
    const { queryClient, deps } = setup({ queued: false, data: { data: answer } }, board([]));
    await createTodo(queryClient, { title: " Read ", due_date: "2026-12-16" }, options, deps);
    expect(deps.submit).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "PUT",
        path: expect.stringMatching(/^\/todo\/todos\/[0-9a-f-]{36}$/),
        body: { title: "Read", due_date: "2026-12-16" },
        label: "To-do List",
        invalidate: [["todo"]],
      }),
    );
    expect(queryClient.getQueryData(todoQueryKey)).toEqual(answer);
    expect(deps.ping).toHaveBeenCalledOnce();
  });

  it("changes the cached board when queued, and fails without one", async () => {
    const queued = setup({ queued: true }, board([{}, {}]));
    await updateTodo(queued.queryClient, "t1", { completed: true }, options, queued.deps);
    const cached = queued.queryClient.getQueryData<TodoBoard>(todoQueryKey);
    expect(cached?.todos[1]?.completed_at).toBe("2026-12-16T10:00:00.000Z");
    expect(queued.invalidate).not.toHaveBeenCalledWith({ queryKey: ["study"] });

    const empty = setup({ queued: true });
    await expect(deleteTodo(empty.queryClient, "t0", options, empty.deps)).rejects.toThrow(
      "The to-do list is not loaded yet.",
    );
    expect(empty.deps.ping).not.toHaveBeenCalled();
  });

  // A load that was on its way before the change knows only the older board.
  it.each([
    ["sent at once", { queued: false, data: { data: board([{ title: "new" }]) } }],
    ["queued", { queued: true }],
  ])("keeps the change when an older load lands after it (%s)", async (_name, answer) => {
    const { queryClient, deps } = setup(answer, board([]));
    let land: (older: TodoBoard) => void = () => undefined;
    const loading = queryClient.fetchQuery({
      queryKey: todoQueryKey,
      queryFn: () => new Promise<TodoBoard>((resolve) => (land = resolve)),
      staleTime: 0,
    });
    await createTodo(queryClient, { title: "new" }, options, deps);
    land(board([]));
    await loading.catch(() => undefined);
    const cached = queryClient.getQueryData<TodoBoard>(todoQueryKey);
    expect(cached?.todos.map((todo) => todo.title)).toEqual(["new"]);
  });

  it("refreshes the study desk when a to-do is linked to it", async () => {
    const { queryClient, invalidate, deps } = setup(
      { queued: false, data: { data: board([{ study: linked }]) } },
      board([]),
    );
    await updateTodo(queryClient, "t0", { completed: true }, options, deps);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["study"] });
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
