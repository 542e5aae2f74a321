// Loaded into a page of the real web origin by the end-to-end tests: the
// page's own outbox and change feed, wired to a query cache the way the app
// root wires them, and a few handles the tests drive them through.
import { QueryObserver } from "@tanstack/react-query";
import { api } from "../api/api";
import { newId } from "../outbox/newId";
import { accountQueryOptions } from "../session/account";
import { afterSignIn, listenForSignOut, register, signIn } from "../session/session";
import type { RegisterForm, SignInForm } from "../session/session";
import { writeSessionAccount } from "../session/sessionSignal";
import { followAccount } from "./accountOwner";
import { createAppSyncHandlers } from "./appHandlers";
import type { SyncToast } from "./appHandlers";
import { createAppQueryClient } from "./queryClient";
import { changeFeed, outbox, setSyncHandlers, startSync, submitMutation } from "./sync";

interface DeliveryLog {
  batches: { ids: string[]; start: number; end: number; replayed?: boolean[] }[];
  learned: { table: string; id: string }[];
}

const log: DeliveryLog = { batches: [], learned: [] };
const toasts: SyncToast[] = [];

// Holds every batch open for a moment so that two pages draining at once
// would be caught overlapping.
const platformFetch = window.fetch.bind(window);
window.fetch = async (input, init) => {
  const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
  if (!url.endsWith("/api/v1/sync/mutations")) return platformFetch(input, init);
  const body = JSON.parse(String(init?.body ?? "{}")) as { mutations?: { mutation_id: string }[] };
  const start = performance.timeOrigin + performance.now();
  let replayed: boolean[] | undefined;
  try {
    const response = await platformFetch(input, init);
    const answer = (await response.clone().json()) as { data?: { replayed?: boolean }[] };
    replayed = answer.data?.map((result) => result.replayed === true);
    await new Promise((resolve) => setTimeout(resolve, 300));
    return response;
  } finally {
    log.batches.push({
      ids: (body.mutations ?? []).map((m) => m.mutation_id),
      start,
      end: performance.timeOrigin + performance.now(),
      replayed,
    });
  }
};

const queryClient = createAppQueryClient();
const handlers = createAppSyncHandlers({
  queryClient,
  showToast: (toast) => toasts.push(toast),
  fetchAccount: async () => (await api.get<{ data?: unknown }>("/me"))?.data ?? null,
});
setSyncHandlers({
  ...handlers,
  // Remembers every row the feed handed on, whichever pull brought it.
  onChanges: (changes) => {
    for (const [table, rows] of Object.entries(changes)) {
      for (const row of rows) log.learned.push({ table, id: String(row.id) });
    }
    return handlers.onChanges?.(changes);
  },
});

// The outbox sends the changes of the account in the cache, as in the app.
followAccount(queryClient, (id) => {
  outbox.setOwner(id);
  if (id !== null) writeSessionAccount(id);
});
listenForSignOut(queryClient, () => undefined);

/** Learns who is signed in, then starts the outbox and the feed. */
async function start(): Promise<void> {
  await queryClient.fetchQuery({ ...accountQueryOptions, staleTime: 0 }).catch(() => null);
  startSync();
}

/** Shows the to-do board the way a page would, once signed in. */
function watchBoard(): void {
  const board = new QueryObserver(queryClient, {
    queryKey: ["todo"],
    queryFn: async () => (await api.get<{ data: unknown }>("/todo"))?.data,
  });
  board.subscribe(() => undefined);
}

const harness = {
  api,
  outbox,
  changeFeed,
  submitMutation,
  newId,
  log,
  toasts,
  startSync: start,
  signIn: async (form: SignInForm) => {
    await signIn(form);
    await afterSignIn(queryClient);
  },
  /** Registers and signs in the way the registration page does. */
  register: (form: RegisterForm) => register(queryClient, form),
  account: () => queryClient.getQueryData(["me"]),
  watchBoard,
  board: () => queryClient.getQueryData(["todo"]),
};

declare global {
  interface Window {
    qmSync: typeof harness;
  }
}

window.qmSync = harness;
