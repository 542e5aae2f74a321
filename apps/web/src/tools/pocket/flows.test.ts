import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import type { ToastRequest } from "../../app/toasts";
import { ApiError } from "../../core/api/errors";
import type { SubmitInput, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter } from "../../core/sync/write";
import { financeKeys } from "../budget-planner/writes";
import type { TransactionRecord } from "../budget-planner/model/types";
import { giftsQueryKey } from "../gifts/api";
import type { GiftBoard } from "../gifts/model/types";
import { habitQueryKeys } from "../habit-tracker/model/reads";
import { todoQueryKey } from "../todo/api";
import { pocketQueryKey } from "./api";
import { createPocketFlows } from "./flows";
import type { PocketBoard, PocketItem } from "./model/types";

const kept: PocketItem = {
  id: "item-1",
  text: "  Ring the plumber  ",
  kept_at: "2026-12-10T08:00:00.000Z",
  created_at: "2026-12-09T08:00:00.000Z",
};
const other: PocketItem = {
  id: "item-2",
  text: "Later thought",
  kept_at: null,
  created_at: "2026-12-11T08:00:00.000Z",
};

/**
 * The flows over a real query cache, with every request answered by
 * `answer`: queued (offline) unless it says otherwise.
 */
function setup(
  answer: (input: SubmitInput) => SubmitResult<unknown> | Error = () => ({ queued: true }),
) {
  const queryClient = new QueryClient();
  queryClient.setQueryData<PocketBoard>(pocketQueryKey, { items: [other, kept] });
  const sent: SubmitInput[] = [];
  const toasts: ToastRequest[] = [];
  let ids = 0;
  const submit = async <T>(input: SubmitInput): Promise<SubmitResult<T>> => {
    sent.push(input);
    const result = answer(input);
    if (result instanceof Error) throw result;
    return result as SubmitResult<T>;
  };
  const chain = createChain();
  const flows = createPocketFlows({
    queryClient,
    submit,
    write: createWriter({
      queryClient,
      submit,
      notify: (notice) => toasts.push({ tone: notice.tone, title: notice.title }),
      describe: () => undefined,
      sendPing: () => undefined,
      chain,
    }),
    texts: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
    habitTexts: (key) => key,
    toast: (request) => toasts.push(request),
    describe: (error) => (error instanceof ApiError ? error.code : undefined),
    today: () => "2026-12-14",
    now: () => "2026-12-14T09:00:00.000Z",
    newId: () => `new-${++ids}`,
  });
  const board = () => queryClient.getQueryData<PocketBoard>(pocketQueryKey);
  const calls = () => sent.map((input) => `${input.method} ${input.path}`);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { queryClient, flows, sent, toasts, board, calls, settle };
}

describe("sorting an item into a tool", () => {
  it("offline: the item leaves at once, and Undo queues the delete and puts it back unchanged", async () => {
    const s = setup();
    await expect(s.flows.sortIn(kept, { target: "todo", day: "2026-12-20" })).resolves.toBe(true);
    await s.settle();
    expect(s.board()?.items).toEqual([other]);
    expect(s.sent[0]).toMatchObject({
      method: "PUT",
      path: "/todo/todos/new-1",
      body: { title: "Ring the plumber", due_date: "2026-12-20" },
      label: "title",
    });
    expect(s.calls()[1]).toBe("PATCH /pocket/items/item-1");
    const sorted = s.toasts.at(-1);
    expect(sorted?.title).toBe('sorted {"where":"where.todo"}');
    sorted?.action?.run();
    await s.settle();
    await s.settle();
    expect(s.calls().slice(2)).toEqual(["DELETE /todo/todos/new-1", "PATCH /pocket/items/item-1"]);
    expect(s.sent[3]?.body).toEqual({ sorted_into: null });
    // Back with its old text, kept time and capture time, in its place.
    expect(s.board()?.items).toEqual([other, kept]);
  });

  it("a refused record says so and leaves the item where it is", async () => {
    const s = setup((input) =>
      input.path.startsWith("/todo")
        ? new ApiError({ status: 422, code: "validation_failed" })
        : { queued: true },
    );
    await expect(s.flows.sortIn(kept, { target: "todo", day: "2026-12-20" })).resolves.toBe(false);
    expect(s.calls()).toEqual(["PUT /todo/todos/new-1"]);
    expect(s.toasts).toEqual([
      { tone: "error", title: "couldNotSort", description: "validation_failed" },
    ]);
    expect(s.board()?.items).toEqual([other, kept]);
  });

  it("makes a habit of the first 60 characters; a failed schedule reports failure with no Undo", async () => {
    const long = { ...other, text: `${"n".repeat(58)}💡💡 and more` };
    const ok = setup();
    ok.queryClient.setQueryData(habitQueryKeys.list, []);
    await ok.flows.sortIn(long, { target: "habit", waiting: true });
    expect(ok.sent[0]).toMatchObject({
      path: "/habits/new-1",
      body: { name: `${"n".repeat(58)}💡💡`, start_date: "2026-12-14", waiting: true },
    });
    expect(ok.sent[1]).toMatchObject({
      path: "/habits/new-1/schedules/new-2",
      body: { frequency: "daily", target: 1, effective_from: "2026-12-14" },
    });

    const broken = setup((input) =>
      input.path.includes("/schedules/")
        ? new ApiError({ status: 422, code: "validation_failed" })
        : { queued: false, data: { data: null } },
    );
    broken.queryClient.setQueryData(habitQueryKeys.list, []);
    await expect(broken.flows.sortIn(long, { target: "habit", waiting: false })).resolves.toBe(
      false,
    );
    expect(broken.toasts.map((toast) => [toast.title, toast.action])).toEqual([
      ["couldNotSort", undefined],
    ]);
    expect(broken.board()?.items).toEqual([other, kept]);
  });
});

describe("sorting into the gift list", () => {
  const emptyGifts = { today: "2026-12-14", people: [], mentions: [], occasions: [], gifts: [] };

  it("makes a loose idea of the first 200 characters, and Undo removes it again", async () => {
    const s = setup();
    s.queryClient.setQueryData(giftsQueryKey, emptyGifts);
    const long = { ...other, text: "g".repeat(230) };
    await expect(
      s.flows.sortIn(long, { target: "gift", personId: null, personName: "" }),
    ).resolves.toBe(true);
    expect(s.sent[0]).toMatchObject({
      method: "PUT",
      path: expect.stringMatching(/^\/gifts\/gifts\/[0-9a-f-]{36}$/) as unknown,
      body: { title: "g".repeat(200), person_id: null },
      label: "title",
    });
    const gifts = () => s.queryClient.getQueryData<GiftBoard>(giftsQueryKey)?.gifts ?? [];
    expect(gifts().map((gift) => gift.title)).toEqual(["g".repeat(200)]);
    const toast = s.toasts.at(-1);
    expect(toast?.title).toBe('sorted {"where":"where.giftLoose"}');
    toast?.action?.run();
    await s.settle();
    await s.settle();
    expect(s.calls().slice(2)).toEqual([`DELETE ${s.sent[0]?.path}`, "PATCH /pocket/items/item-2"]);
    expect(gifts()).toEqual([]);
  });

  it("says so when the gift list is not loaded here, and keeps the item", async () => {
    const s = setup();
    await expect(
      s.flows.sortIn(other, { target: "gift", personId: null, personName: "" }),
    ).resolves.toBe(false);
    expect(s.sent).toEqual([]);
    expect(s.toasts).toEqual([{ tone: "error", title: "couldNotSort" }]);
  });
});

describe("sorting into the budget planner", () => {
  it("books the line as an uncategorized booking of today, and Undo deletes it", async () => {
    const s = setup();
    s.queryClient.setQueryData<TransactionRecord[]>(financeKeys.transactions, []);
    const long = { ...other, text: `  ${"b".repeat(200)}` };
    await expect(
      s.flows.sortIn(long, { target: "budget", kind: "income", amountCents: 1250 }),
    ).resolves.toBe(true);
    expect(s.sent[0]).toMatchObject({
      method: "PUT",
      path: "/finance/transactions/new-1",
      body: {
        kind: "income",
        description: "b".repeat(180),
        amount_cents: 1250,
        booked_on: "2026-12-14",
      },
      label: "title",
      invalidate: [["finance"]],
    });
    expect(Object.keys(s.sent[0]?.body as object).sort()).toEqual([
      "amount_cents",
      "booked_on",
      "description",
      "kind",
    ]);
    const cached = () =>
      s.queryClient.getQueryData<TransactionRecord[]>(financeKeys.transactions) ?? [];
    expect(cached()).toMatchObject([
      {
        id: "new-1",
        kind: "income",
        category_id: null,
        note: null,
        amount: { amount_cents: 1250 },
      },
    ]);
    s.toasts.at(-1)?.action?.run();
    await s.settle();
    await s.settle();
    expect(s.calls().slice(2)).toEqual([
      "DELETE /finance/transactions/new-1",
      "PATCH /pocket/items/item-2",
    ]);
    expect(cached()).toEqual([]);
  });
});

describe("sending a line straight into a tool", () => {
  it("makes the to-do and no pocket item", async () => {
    const s = setup();
    await s.flows.sendStraight("Water the plants", { target: "todo", day: "2026-12-14" });
    expect(s.calls()).toEqual(["PUT /todo/todos/new-1"]);
    expect(s.toasts).toEqual([]);
    expect(s.queryClient.getQueryData(todoQueryKey)).toBeUndefined();
  });

  it("keeps the line in the pocket when the tool's data is not here to make it", async () => {
    const s = setup();
    await s.flows.sendStraight("Stretch every morning", { target: "habit", waiting: false });
    expect(s.calls()).toEqual(["PUT /pocket/items/new-1"]);
    expect(s.sent[0]?.body).toEqual({ text: "Stretch every morning" });
    expect(s.board()?.items[0]?.text).toBe("Stretch every morning");
    expect(s.toasts).toEqual([
      { tone: "error", title: "couldNotSort", description: "waitsInPocket" },
    ]);
  });
});
