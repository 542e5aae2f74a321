// The habit writes in a real page against the real service: a habit made
// offline shows at once, and when the service later refuses it, it leaves
// the list again and the person is told which change was not saved.
import { expect, test } from "@playwright/test";
import type { Page } from "@playwright/test";
import { buildPageHarness, registerThroughHarness } from "./support/harness";
import type { ApiClient } from "../apps/web/src/core/api/client";
import type { OutboxSnapshot } from "../apps/web/src/core/outbox/types";
import type { HabitRecord } from "../apps/web/src/tools/habit-tracker/model/records";
import type { CreateHabitInput } from "../apps/web/src/tools/habit-tracker/model/writes";

// What the page harness (apps/web/src/tools/habit-tracker/model/habitHarness.testing.ts) hands out.
interface HabitHandle {
  ready: Promise<void>;
  api: ApiClient;
  outbox: { getSnapshot(): OutboxSnapshot };
  startSync(): Promise<void>;
  watchList(): void;
  createHabit(
    input: CreateHabitInput,
  ): Promise<{ id: string; error?: undefined } | { id?: undefined; error: string }>;
  list(): HabitRecord[] | undefined;
  listLoads(): number;
  reloadList(): Promise<void>;
  toasts: { id: string; tone: string; title: string; description: string }[];
}

declare global {
  interface Window {
    qmHabits: HabitHandle;
  }
}

let harnessCode = "";

test.beforeAll(async () => {
  harnessCode = await buildPageHarness(
    "src/tools/habit-tracker/model/habitHarness.testing.ts",
    "qmHabitsHarness",
  );
});

/**
 * An empty page of the service's origin: it shares the origin's storage and
 * session, but runs no app of its own whose outbox could deliver (and report)
 * the harness's queued changes first.
 */
async function openPage(page: Page): Promise<void> {
  await page.route("**/habit-harness", (route) =>
    route.fulfill({ contentType: "text/html", body: "<!doctype html><title>habits</title>" }),
  );
  await page.goto("/habit-harness");
  await page.addScriptTag({ content: harnessCode });
  await page.waitForFunction(() => "qmHabits" in window);
  await page.evaluate(() => window.qmHabits.ready);
}

function createHabit(page: Page, name: string) {
  return page.evaluate(
    (habitName) =>
      window.qmHabits.createHabit({
        name: habitName,
        icon: "movement",
        startDate: "2026-03-10",
        frequency: "weekly",
        target: 3,
      }),
    name,
  );
}

function cachedList(page: Page) {
  return page.evaluate(() =>
    (window.qmHabits.list() ?? []).map(({ id, name, sort_order }) => ({ id, name, sort_order })),
  );
}

function snapshot(page: Page) {
  return page.evaluate(() => window.qmHabits.outbox.getSnapshot());
}

test("a habit made offline shows at once and leaves again when the service refuses it", async ({
  page,
  context,
}) => {
  await openPage(page);
  await registerThroughHarness(page, "qmHabits");
  await page.evaluate(async () => {
    await window.qmHabits.startSync();
    window.qmHabits.watchList();
  });
  await expect.poll(async () => (await snapshot(page)).ready).toBe(true);
  await expect.poll(() => cachedList(page)).toEqual([]);

  // Two habits, sent at once, in an order with gaps as earlier moves leave it.
  const read = await createHabit(page, "Read a chapter");
  const walk = await createHabit(page, "Walk");
  expect(read.error ?? walk.error).toBeUndefined();
  await page.evaluate(
    async (ids) => {
      await window.qmHabits.api.put("/habits/order", [
        { id: ids.read, sort_order: 3 },
        { id: ids.walk, sort_order: 7 },
      ]);
      await window.qmHabits.reloadList();
    },
    { read: read.id ?? "", walk: walk.id ?? "" },
  );
  const kept = [
    { id: read.id, name: "Read a chapter", sort_order: 3 },
    { id: walk.id, name: "Walk", sort_order: 7 },
  ];
  await expect.poll(() => cachedList(page)).toEqual(kept);

  // The page does not check a name's length; the service allows 120 characters.
  const longName = "Breathe in, breathe out. ".repeat(5).trim(); // 124 characters
  await context.setOffline(true);
  const made = await createHabit(page, longName);
  expect(made.error).toBeUndefined();
  const shown = [...kept, { id: made.id, name: longName, sort_order: 8 }];
  expect(await cachedList(page)).toEqual(shown);
  // Its rule is queued behind it.
  expect(await snapshot(page)).toMatchObject({ online: false, pending: 2 });
  // It stays while the page is offline, and the list was not loaded over it.
  const loadsBefore = await page.evaluate(() => window.qmHabits.listLoads());
  await page.waitForTimeout(300);
  expect(await cachedList(page)).toEqual(shown);

  await context.setOffline(false);
  await expect.poll(() => cachedList(page)).toEqual(kept);
  expect(await page.evaluate(() => window.qmHabits.listLoads())).toBeGreaterThan(loadsBefore);
  expect(await snapshot(page)).toMatchObject({ pending: 0 });
  expect((await snapshot(page)).failed.map((entry) => entry.label)).toEqual([
    `new habit ${longName}`,
    `new habit ${longName}`,
  ]);

  // The person learns which change was not saved, and why.
  const toasts = await page.evaluate(() => window.qmHabits.toasts);
  expect(toasts[0]).toMatchObject({
    tone: "error",
    title: `Could not save: new habit ${longName}`,
    description: "Please use at most 120 characters.",
  });
  expect(toasts.map((toast) => toast.title)).toEqual([
    `Could not save: new habit ${longName}`,
    `Could not save: new habit ${longName}`,
  ]);

  // The service holds only the two habits.
  const stored = await page.evaluate(
    async () =>
      (
        (await window.qmHabits.api.get<{ data: HabitRecord[] }>("/habits")) as {
          data: HabitRecord[];
        }
      ).data,
  );
  expect(stored.map((habit) => habit.id)).toEqual([read.id, walk.id]);
});
