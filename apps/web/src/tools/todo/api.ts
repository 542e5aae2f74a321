// The board query and the three writes. The cached board changes at once;
// the service answers a write with the whole board, which then replaces it.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { api } from "../../core/api/api";
import { ApiError } from "../../core/api/errors";
import { newId } from "../../core/outbox/newId";
import { localChange } from "../../core/sync/write";
import type { WriteOutcome, WriteRequest, Writer } from "../../core/sync/write";
import { useToday } from "../../core/time/TodayProvider";
import { onPing, type PingKey } from "../../desktop/signals";
import { applyCreate, applyDelete, applyUpdate, createTodoBody } from "./model/changes";
import type { CreateTodoInput, TodoChanges } from "./model/changes";
import type { TodoBoard } from "./model/types";

export const todoQueryKey = ["todo"] as const;
export const todoPingKey: PingKey = "qm.todo.ping";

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
    () => onPing(todoPingKey, () => void queryClient.invalidateQueries({ queryKey: todoQueryKey })),
    [queryClient],
  );
  useEffect(() => {
    if (shownDay.current === today) return;
    shownDay.current = today;
    void queryClient.invalidateQueries({ queryKey: todoQueryKey });
  }, [queryClient, today]);
  return useQuery({ queryKey: todoQueryKey, queryFn: fetchBoard });
}

export interface TodoWriteContext {
  queryClient: QueryClient;
  write: Writer;
  /** The translated page title, shown by the outbox when a queued change is refused. */
  label: string;
  /** The translated notice title when a change fails. */
  failure: string;
  now: () => string;
}

function writeBoard(
  context: TodoWriteContext,
  request: WriteRequest,
  change: (board: TodoBoard) => TodoBoard,
): Promise<WriteOutcome> {
  const { queryClient } = context;
  return context.write({
    queryKey: todoQueryKey,
    label: context.label,
    requests: [request],
    local: [localChange(todoQueryKey, change)],
    readAnswer: ([result]) => {
      const answered =
        result && !result.queued ? (result.data as { data?: TodoBoard })?.data : null;
      if (answered) queryClient.setQueryData(todoQueryKey, answered);
      const board = answered ?? queryClient.getQueryData<TodoBoard>(todoQueryKey);
      // The service ticks a linked study task with its to-do; the desk must see it.
      if (board?.todos.some((todo) => todo.study)) {
        void queryClient.invalidateQueries({ queryKey: ["study"] });
      }
    },
    ping: todoPingKey,
    failure: context.failure,
  });
}

/** Makes a to-do; a caller that needs its id (to take it back later) hands one in. */
export function createTodo(context: TodoWriteContext, input: CreateTodoInput, id = newId()) {
  const now = context.now();
  return writeBoard(
    context,
    { method: "PUT", path: `/todo/todos/${id}`, body: createTodoBody(input) },
    (board) => applyCreate(board, id, input, now),
  );
}

export function updateTodo(context: TodoWriteContext, id: string, changes: TodoChanges) {
  const now = context.now();
  return writeBoard(
    context,
    { method: "PATCH", path: `/todo/todos/${id}`, body: changes },
    (board) => applyUpdate(board, id, changes, now),
  );
}

export function deleteTodo(context: TodoWriteContext, id: string) {
  return writeBoard(context, { method: "DELETE", path: `/todo/todos/${id}`, body: null }, (board) =>
    applyDelete(board, id),
  );
}
