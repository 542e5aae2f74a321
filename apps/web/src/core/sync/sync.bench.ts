// Run with: npx vitest bench --run --project @quillmoor/web apps/web/src/core/sync/sync.bench.ts
import "fake-indexeddb/auto";
import { QueryClient } from "@tanstack/react-query";
import { bench, describe } from "vitest";
import { createOutbox } from "../outbox/engine";
import { createDatabaseStorage, createMemoryStorage } from "../outbox/storage";
import { openQuillmoorDatabase } from "../storage/database";
import { mergeChangesIntoCache } from "./cacheMerge";

const key = ["finance", "transactions"];

function transaction(index: number, amount: number) {
  return {
    id: `t${index}`,
    amount_cents: amount,
    category_id: `c${index % 20}`,
    note: `Transaction ${index}`,
    occurred_on: "2026-12-01",
    updated_at: "2026-12-01T09:00:00Z",
  };
}

const cached = Array.from({ length: 10_000 }, (_, index) => transaction(index, index));
const changed = Array.from({ length: 1_000 }, (_, index) => ({
  ...transaction(index * 10, -index),
  deleted_at: null,
}));

describe("cache merge", () => {
  const queryClient = new QueryClient();
  bench("1,000 changed rows into a cached list of 10,000", async () => {
    queryClient.setQueryData(key, cached);
    await mergeChangesIntoCache(queryClient, { finance_transactions: changed });
  });
});

describe("enqueue (per mutation)", () => {
  const enqueueInto = (outbox: ReturnType<typeof createOutbox>) => () =>
    outbox
      .enqueue({
        method: "PUT",
        path: "/todo/todos/0190a1b2-c3d4-7e5f-8a9b-abcdef012345",
        body: { title: "Water the fern", list_id: "l1" },
        label: "To-do list",
        invalidate: [["todo"]],
      })
      .then(() => undefined);

  // Offline, so the benchmark measures storing, not delivering.
  const send = () => Promise.resolve([]);
  const sendDirect = () => Promise.reject(new Error("offline"));
  const inMemory = createOutbox({
    storage: createMemoryStorage(),
    send,
    sendDirect,
    online: false,
  });
  const database = createOutbox({
    storage: createDatabaseStorage(
      (() => {
        const opening = openQuillmoorDatabase();
        return () => opening;
      })(),
    ),
    send,
    sendDirect,
    online: false,
  });
  bench("memory storage", enqueueInto(inMemory));
  bench("IndexedDB storage (fake-indexeddb)", enqueueInto(database));
});
