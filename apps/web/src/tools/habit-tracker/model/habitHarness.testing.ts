// Loaded into a page of the real web origin by the end-to-end tests: the
// habit writes on the page's own outbox and query cache, wired the way the
// app root wires them, with the habit list watched as a page would watch it.
import { QueryObserver } from "@tanstack/react-query";
import { api } from "../../../core/api/api";
import { i18n, initI18n } from "../../../core/i18n/i18n";
import { newId } from "../../../core/outbox/newId";
import { createAppSyncHandlers, type SyncToast } from "../../../core/sync/appHandlers";
import { createAppQueryClient } from "../../../core/sync/queryClient";
import { outbox, setSyncHandlers, startSync, submitMutation } from "../../../core/sync/sync";
import { localDateOfInstant } from "../../../core/time/localDate";
import { fetchHabitList } from "../api";
import { habitQueryKeys } from "./reads";
import type { HabitRecord } from "./records";
import { createHabitWrites, type HabitNotice } from "../writes";
import type { CreateHabitInput } from "./writes";

const timeZone = "Europe/Berlin";
const toasts: SyncToast[] = [];
const notices: HabitNotice[] = [];
let listLoads = 0;

const queryClient = createAppQueryClient();
setSyncHandlers(
  createAppSyncHandlers({
    queryClient,
    showToast: (toast) => toasts.push(toast),
    fetchAccount: async () => (await api.get<{ data?: unknown }>("/me"))?.data ?? null,
  }),
);

const ready = initI18n("en");
const habitTexts = i18n.getFixedT("en", "habits");

const writes = createHabitWrites({
  queryClient,
  submit: submitMutation,
  texts: (key, values) => habitTexts(key, values),
  notify: (notice) => notices.push(notice),
  today: () => localDateOfInstant(Date.now(), timeZone),
  now: () => new Date().toISOString(),
  newId,
});

/** Keeps the habit list on screen, as the tracker page does. */
function watchList(): void {
  const list = new QueryObserver(queryClient, {
    queryKey: habitQueryKeys.list,
    queryFn: ({ signal }) => {
      listLoads += 1;
      return fetchHabitList(api, signal);
    },
  });
  list.subscribe(() => undefined);
}

/** Makes a habit; a refusal comes back as its message, since errors do not cross into the test. */
async function createHabit(
  input: CreateHabitInput,
): Promise<{ id: string; error?: undefined } | { id?: undefined; error: string }> {
  try {
    return { id: (await writes.createHabit(input)).id };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

/** As the app does: the outbox sends the signed-in account's changes, then starts. */
async function startForAccount(): Promise<void> {
  const me = await api.get<{ data?: { id?: unknown } }>("/me").catch(() => undefined);
  outbox.setOwner(typeof me?.data?.id === "string" ? me.data.id : null);
  startSync();
}

const harness = {
  ready,
  api,
  outbox,
  startSync: startForAccount,
  watchList,
  createHabit,
  list: () => queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list),
  listLoads: () => listLoads,
  reloadList: () => queryClient.invalidateQueries({ queryKey: habitQueryKeys.list }),
  toasts,
  notices,
};

declare global {
  interface Window {
    qmHabits: typeof harness;
  }
}

window.qmHabits = harness;
