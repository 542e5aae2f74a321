// The outbox and the change feed in real pages against the real service:
// writes made offline survive a reload and arrive exactly once, two pages of
// the app never drain at the same time, and one page learns another's change.
import { expect, test } from "@playwright/test";
import type { Page } from "@playwright/test";
import { password, registration } from "./support/account";
import { buildPageHarness, registerThroughHarness } from "./support/harness";
import { uniqueEmail } from "./support/mail";
import type { ApiClient } from "../apps/web/src/core/api/client";
import type { SubmitMutation } from "../apps/web/src/core/outbox/submit";
import type { OutboxSnapshot } from "../apps/web/src/core/outbox/types";
import type { PullResult } from "../apps/web/src/core/sync/feed";

// What the page harness (apps/web/src/core/sync/syncHarness.testing.ts) hands out.
interface SyncHandle {
  api: ApiClient;
  outbox: { getSnapshot(): OutboxSnapshot };
  changeFeed: { pull(): Promise<PullResult> };
  submitMutation: SubmitMutation;
  newId(): string;
  log: {
    batches: { ids: string[]; start: number; end: number; replayed?: boolean[] }[];
    learned: { table: string; id: string }[];
  };
  startSync(): Promise<void>;
  signIn(form: { email: string; password: string; remember: boolean }): Promise<void>;
  register(form: Record<string, unknown>): Promise<void>;
  watchBoard(): void;
  board(): unknown;
}

declare global {
  interface Window {
    qmSync: SyncHandle;
  }
}

let harnessCode = "";

test.beforeAll(async () => {
  harnessCode = await buildPageHarness("src/core/sync/syncHarness.testing.ts", "qmSyncHarness");
});

interface Todo {
  id: string;
  title: string;
}

interface Board {
  todos: Todo[];
}

async function openPage(page: Page): Promise<void> {
  await page.goto("/");
  await page.addScriptTag({ content: harnessCode });
  await page.waitForFunction(() => "qmSync" in window);
}

function start(page: Page): Promise<void> {
  return page.evaluate(async () => {
    await window.qmSync.startSync();
    window.qmSync.watchBoard();
  });
}

function snapshot(page: Page) {
  return page.evaluate(() => window.qmSync.outbox.getSnapshot());
}

function serviceBoard(page: Page): Promise<Board> {
  return page.evaluate(
    async () => ((await window.qmSync.api.get<{ data: Board }>("/todo")) as { data: Board }).data,
  );
}

function queueTodos(
  page: Page,
  titles: string[],
): Promise<{ id: string; mutationId: string; queued: boolean }[]> {
  return page.evaluate(async (names) => {
    const made: { id: string; mutationId: string; queued: boolean }[] = [];
    for (const title of names) {
      const id = window.qmSync.newId();
      const mutationId = window.qmSync.newId();
      const { queued } = await window.qmSync.submitMutation({
        mutationId,
        method: "PUT",
        path: `/todo/todos/${id}`,
        body: { title },
        label: "To-do list",
        invalidate: [["todo"]],
      });
      made.push({ id, mutationId, queued });
    }
    return made;
  }, titles);
}

test("changes made offline survive a reload and arrive exactly once", async ({ page, context }) => {
  await openPage(page);
  await registerThroughHarness(page, "qmSync");
  await start(page);
  await expect.poll(async () => (await snapshot(page)).ready).toBe(true);

  await context.setOffline(true);
  const made = await queueTodos(page, ["Water the fern", "Call Ada", "Fix the gate"]);
  expect(made.every((todo) => todo.queued)).toBe(true);
  expect(await snapshot(page)).toMatchObject({ online: false, pending: 3 });

  // Back online, the first delivery reaches the service but its answer is
  // lost: the service has applied the writes, the page does not know.
  let reachedService!: () => void;
  const firstDelivery = new Promise<void>((done) => (reachedService = done));
  let deliveries = 0;
  await page.route("**/api/v1/sync/mutations", async (route) => {
    deliveries += 1;
    if (deliveries === 1) {
      await route.fetch();
      reachedService();
    }
    await route.abort("internetdisconnected");
  });
  await context.setOffline(false);
  await firstDelivery;

  await page.reload();
  await page.addScriptTag({ content: harnessCode });
  await page.waitForFunction(() => "qmSync" in window);
  await start(page);
  await expect.poll(async () => (await snapshot(page)).pending).toBe(3);

  await page.unroute("**/api/v1/sync/mutations");
  await context.setOffline(true);
  await context.setOffline(false);
  await expect.poll(async () => (await snapshot(page)).pending).toBe(0);
  expect(await snapshot(page)).toMatchObject({ failed: [], authRequired: false });

  // The writes the service had already applied were answered from its
  // memory of them, not applied a second time.
  const delivered = await page.evaluate(() => window.qmSync.log.batches);
  expect(delivered.filter((batch) => batch.replayed)).toEqual([
    expect.objectContaining({
      ids: made.map((todo) => todo.mutationId),
      replayed: [true, true, true],
    }),
  ]);

  const board = await serviceBoard(page);
  const ids = made.map((todo) => todo.id);
  expect(
    board.todos
      .filter((todo) => ids.includes(todo.id))
      .map((todo) => todo.title)
      .sort(),
  ).toEqual(["Call Ada", "Fix the gate", "Water the fern"]);
  expect(board.todos.filter((todo) => ids.includes(todo.id))).toHaveLength(3);
  // The page's cached board is the service's board.
  await expect.poll(() => page.evaluate(() => window.qmSync.board())).toEqual(board);
});

test("two pages never drain at once and each learns the other's changes", async ({ context }) => {
  const first = await context.newPage();
  const second = await context.newPage();
  await openPage(first);
  await registerThroughHarness(first, "qmSync");
  await openPage(second);
  await start(first);
  await start(second);
  await expect.poll(async () => (await snapshot(second)).ready).toBe(true);
  // Teach the second page where the feed stands before the first page writes.
  await expect
    .poll(() => second.evaluate(async () => (await window.qmSync.changeFeed.pull()).status))
    .toBe("applied");

  await context.setOffline(true);
  const fromFirst = await queueTodos(first, ["From the first page"]);
  const fromSecond = await queueTodos(second, ["From the second page"]);
  await context.setOffline(false);
  await expect
    .poll(async () => (await snapshot(first)).pending + (await snapshot(second)).pending)
    .toBe(0);

  const batches = [
    ...(await first.evaluate(() => window.qmSync.log.batches)),
    ...(await second.evaluate(() => window.qmSync.log.batches)),
  ].sort((a, b) => a.start - b.start);
  for (let index = 1; index < batches.length; index += 1) {
    expect(batches[index]?.start).toBeGreaterThanOrEqual(batches[index - 1]?.end ?? 0);
  }
  const sent = batches.flatMap((batch) => batch.ids).sort();
  expect(sent).toEqual([fromFirst[0]?.mutationId, fromSecond[0]?.mutationId].sort());

  // A direct write from the first page reaches the second through the feed.
  // Any pull the drains started has settled first, so the echo test below
  // is about the write's own answer.
  await first.evaluate(async () => void (await window.qmSync.changeFeed.pull()));
  const [direct] = await queueTodos(first, ["Written while both are open"]);
  expect(direct?.queued).toBe(false);
  const learnedBy = (page: Page) =>
    page.evaluate(async () => {
      await window.qmSync.changeFeed.pull();
      return window.qmSync.log.learned;
    });
  await expect.poll(() => learnedBy(second)).toContainEqual({ table: "todos", id: direct?.id });
  // The first page wrote it itself: its own feed leaves the echo out.
  const ownLearned = await learnedBy(first);
  expect(ownLearned.map((row) => row.id)).not.toContain(direct?.id);
});

test("one account's waiting changes never reach the next account, and go out when it is back", async ({
  page,
  context,
}) => {
  const adaEmail = uniqueEmail("ada");
  const beaEmail = uniqueEmail("bea");
  const registerAs = (email: string) =>
    page.evaluate(
      async (body) => {
        await window.qmSync.register(body);
      },
      registration(email, "Someone"),
    );

  await openPage(page);
  await registerAs(adaEmail);
  await start(page);
  await expect.poll(async () => (await snapshot(page)).ready).toBe(true);

  // Ada writes offline; when the network returns her session has ended. It
  // ends for real, not only for the outbox's requests: the app's own page
  // code shares this outbox and would otherwise deliver with her session.
  await context.setOffline(true);
  await queueTodos(page, ["Ada's secret errand"]);
  await context.clearCookies();
  await context.setOffline(false);
  await expect.poll(async () => (await snapshot(page)).authRequired).toBe(true);

  // Bea signs in on the same device: Ada's change waits for Ada.
  await registerAs(beaEmail);
  await expect.poll(async () => (await snapshot(page)).others).toBe(1);
  expect(await snapshot(page)).toMatchObject({ pending: 0, authRequired: false, failed: [] });
  const beaBoard = await serviceBoard(page);
  expect(JSON.stringify(beaBoard)).not.toContain("Ada's secret errand");

  // Ada signs in again and her change goes out, into her account.
  await page.evaluate(
    ({ address, secret }) =>
      window.qmSync.signIn({ email: address, password: secret, remember: true }),
    { address: adaEmail, secret: password },
  );
  await expect.poll(async () => (await snapshot(page)).others).toBe(0);
  await expect.poll(async () => (await snapshot(page)).pending).toBe(0);
  const adaBoard = await serviceBoard(page);
  expect(adaBoard.todos.map((todo) => todo.title)).toContain("Ada's secret errand");
});
