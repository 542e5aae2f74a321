// The board query and the three writes. Every write goes through the outbox;
// the service answers with the whole board, and a queued write changes the
// cached board the same way so the page shows it at once.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { newId } from "../../core/outbox/newId";
import type { SubmitInput, SubmitResult } from "../../core/outbox/submit";
import { submitMutation } from "../../core/sync/sync";
import { useToday } from "../../core/time/TodayProvider";
import { onPing, sendPing } from "../../desktop/signals";
import { applyCreate, applyDelete, applyUpdate, createTodoBody } from "./model/changes";
import type { CreateTodoInput, TodoChanges } from "./model/changes";
import type { TodoBoard } from "./model/types";

export const todoQueryKey = ["todo"] as const;

export async function fetchBoard(): Promise<TodoBoard> {
  const answer = await api.get<{ data?: TodoBoard }>("/todo");
  if (!answer?.data) throw new ApiError({ status: 200, code: "unexpected_response" });
  return answer.data;
}

/**
 * The board, refetched whenever another window of the program changed it, and
 * when the day turns: the views read the service's today, so a page left open
 * over midnight would go on showing yesterday.
 */
export function useTodoBoard() {
  const queryClient = useQueryClient();
  const today = useToday();
  const shownDay = useRef(today);
  useEffect(
    () =>
      onPing("qm.todo.ping", () => void queryClient.invalidateQueries({ queryKey: todoQueryKey })),
    [queryClient],
  );
  useEffect(() => {
    if (shownDay.current === today) return;
    shownDay.current = today;
    void queryClient.invalidateQueries({ queryKey: todoQueryKey });
  }, [queryClient, today]);
  return useQuery({ queryKey: todoQueryKey, queryFn: fetchBoard });
}

export class BoardNotLoadedError extends Error {}

export interface TodoWriteOptions {
  /** The translated page title, shown by the outbox when a queued change is refused. */
  label: string;
  /** The translated "The to-do list is not loaded yet." */
  notLoaded: string;
}

type Submit = <T>(input: SubmitInput) => Promise<SubmitResult<T>>;

export interface TodoWriteDependencies {
  submit: Submit;
  now: () => string;
  ping: () => void;
}

const defaults: TodoWriteDependencies = {
  submit: submitMutation,
  now: () => new Date().toISOString(),
  ping: () => sendPing("qm.todo.ping"),
};

async function write(
  queryClient: QueryClient,
  request: Pick<SubmitInput, "method" | "path" | "body">,
  localChange: (board: TodoBoard) => TodoBoard,
  options: TodoWriteOptions,
  deps: TodoWriteDependencies,
): Promise<TodoBoard> {
  const result = await deps.submit<{ data?: TodoBoard }>({
    ...request,
    label: options.label,
    invalidate: [[...todoQueryKey]],
  });
  // A load of the board that set out before this change would land after it
  // and put the older board back. Without a board there is nothing to guard,
  // and the first load must go on.
  if (queryClient.getQueryData(todoQueryKey)) {
    await queryClient.cancelQueries({ queryKey: todoQueryKey });
  }
  let board: TodoBoard;
  if (!result.queued && result.data?.data) {
    board = result.data.data;
  } else {
    const cached = queryClient.getQueryData<TodoBoard>(todoQueryKey);
    if (!cached) throw new BoardNotLoadedError(options.notLoaded);
    board = localChange(cached);
  }
  queryClient.setQueryData(todoQueryKey, board);
  deps.ping();
  // The service ticks a linked study task with its to-do; the desk must see it.
  if (board.todos.some((todo) => todo.study)) {
    void queryClient.invalidateQueries({ queryKey: ["study"] });
  }
  return board;
}

export function createTodo(
  queryClient: QueryClient,
  input: CreateTodoInput,
  options: TodoWriteOptions,
  deps: TodoWriteDependencies = defaults,
): Promise<TodoBoard> {
  const id = newId();
  const now = deps.now();
  return write(
    queryClient,
    { method: "PUT", path: `/todo/todos/${id}`, body: createTodoBody(input) },
    (board) => applyCreate(board, id, input, now),
    options,
    deps,
  );
}

export function updateTodo(
  queryClient: QueryClient,
  id: string,
  changes: TodoChanges,
  options: TodoWriteOptions,
  deps: TodoWriteDependencies = defaults,
): Promise<TodoBoard> {
  const now = deps.now();
  return write(
    queryClient,
    { method: "PATCH", path: `/todo/todos/${id}`, body: changes },
    (board) => applyUpdate(board, id, changes, now),
    options,
    deps,
  );
}

export function deleteTodo(
  queryClient: QueryClient,
  id: string,
  options: TodoWriteOptions,
  deps: TodoWriteDependencies = defaults,
): Promise<TodoBoard> {
  return write(
    queryClient,
    { method: "DELETE", path: `/todo/todos/${id}`, body: null },
    (board) => applyDelete(board, id),
    options,
    deps,
  );
}
