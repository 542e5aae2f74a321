// The study desk in real pages against the real service: areas, topics, the
// workspace that saves itself, to-dos, the knowledge status, sessions that
// land in the study log, and exams; offline, across windows, in German and
// in two worlds.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";
import { serviceWrite } from "./support/service";

interface Library {
  areas: { id: string; name: string; icon: string | null }[];
  topics: {
    id: string;
    area_id: string;
    name: string;
    status: string;
    total_seconds: number;
    tasks_total: number;
    tasks_done: number;
  }[];
  open_session: { id: string; topic_id: string; state: string } | null;
}

async function read<T>(context: BrowserContext, path: string): Promise<T> {
  const answer = await context.request.get(`/api/v1${path}`);
  expect(answer.ok(), path).toBe(true);
  return ((await answer.json()) as { data: T }).data;
}

const library = (context: BrowserContext) => read<Library>(context, "/study/library");

function addDays(date: string, days: number): string {
  const at = new Date(`${date}T12:00:00Z`);
  at.setUTCDate(at.getUTCDate() + days);
  return at.toISOString().slice(0, 10);
}

async function createArea(page: Page, name: string, icon?: string) {
  await page.getByRole("button", { name: "Create New Area" }).first().click();
  const dialog = page.getByRole("dialog", { name: "New Area" });
  await dialog.getByRole("textbox", { name: "Name" }).fill(name);
  if (icon) await dialog.getByRole("button", { name: icon, exact: true }).click();
  await dialog.getByRole("button", { name: "Create" }).click();
  await expect(dialog).toHaveCount(0);
}

async function createTopic(page: Page, name: string) {
  await page.getByRole("button", { name: "New Topic" }).first().click();
  const dialog = page.getByRole("dialog", { name: "New Topic" });
  await dialog.getByRole("textbox", { name: "Name" }).fill(name);
  await dialog.getByRole("button", { name: "Create" }).click();
  await expect(dialog).toHaveCount(0);
}

async function openTopic(page: Page, name: string) {
  await page.getByRole("button", { name: `Open ${name}`, exact: true }).click();
  await expect(page.getByRole("heading", { name: "To-Dos" })).toBeVisible({ timeout: 15_000 });
}

/** An area with one topic made straight on the service. */
async function seedTopic(context: BrowserContext, area: string, topic: string) {
  const areaId = randomUUID();
  const topicId = randomUUID();
  await serviceWrite(context, "PUT", `/study/areas/${areaId}`, { name: area, icon: "leaf" });
  await serviceWrite(context, "PUT", `/study/topics/${topicId}`, { area_id: areaId, name: topic });
  return { areaId, topicId };
}

test("an area, a topic with its goal, to-dos and status, two sessions and an exam", async ({
  page,
  context,
}) => {
  test.setTimeout(240_000);
  await registerConfirmed(page, uniqueEmail("study"));
  await page.goto("/tools/study-desk/");
  await expect(page.getByText("Your desk is ready")).toBeVisible({ timeout: 15_000 });

  // A blank name is refused in the dialog.
  await page.getByRole("button", { name: "Create New Area" }).click();
  await page.getByRole("dialog").getByRole("button", { name: "Create" }).click();
  await expect(page.getByText("Please enter a name.")).toBeVisible();
  await page.getByRole("dialog").getByRole("button", { name: "Cancel" }).click();

  await createArea(page, "Biology", "Science");
  await createArea(page, "Spanish");
  await expect(page.getByRole("button", { name: "Open Biology" })).toBeVisible();
  await page.getByRole("button", { name: "Open Biology" }).click();
  await expect(page.getByText("No topics yet").first()).toBeVisible();
  await createTopic(page, "Cell Division");
  await createTopic(page, "Photosynthesis");

  // The search keeps the area of a topic's name, with all its topics.
  await page.getByRole("link", { name: "Library" }).click();
  await page.getByRole("searchbox", { name: "Search areas and topics…" }).fill("photo");
  await expect(page.locator(".qm-study-area-card")).toHaveCount(1);
  await expect(page.getByRole("button", { name: "Open Biology" })).toBeVisible();
  await page.getByRole("searchbox", { name: "Search areas and topics…" }).fill("chemistry");
  await expect(page.getByText("Nothing matches “chemistry”.")).toBeVisible();
  await page.getByRole("searchbox", { name: "Search areas and topics…" }).fill("");
  await expect(page.locator(".qm-study-area-card").filter({ hasText: "Biology" })).toContainText(
    "2 topics",
  );

  await page.getByRole("button", { name: "Open Biology" }).click();
  await openTopic(page, "Cell Division");

  // The goal, left 300 ms after typing, is saved all the same.
  await page.getByRole("textbox", { name: "My Goal" }).fill("Explain mitosis to a friend");
  await page.waitForTimeout(300);
  await page.getByRole("link", { name: "Biology" }).click();
  await expect(page.getByRole("button", { name: "Open Cell Division" })).toBeVisible();
  const { topics } = await library(context);
  const cell = topics.find((t) => t.name === "Cell Division");
  if (!cell) throw new Error("no topic");
  await expect
    .poll(async () => (await read<{ goal: string }>(context, `/study/topics/${cell.id}`)).goal)
    .toBe("Explain mitosis to a friend");

  await openTopic(page, "Cell Division");
  await expect(page.getByRole("textbox", { name: "My Goal" })).toHaveValue(
    "Explain mitosis to a friend",
  );
  const task = page.getByRole("textbox", { name: "Add a to-do" });
  await expect(page.getByRole("button", { name: "Add", exact: true })).toBeDisabled();
  await task.fill("Read chapter 3");
  await task.press("Enter");
  await task.fill("Draw the phases");
  await page.getByRole("button", { name: "Add", exact: true }).click();
  await expect(page.getByText("0/2 completed")).toBeVisible();
  await page.getByRole("checkbox", { name: "Read chapter 3" }).click();
  await expect(page.getByText("1/2 completed")).toBeVisible();
  // A rename to blanks keeps the title.
  await page.getByRole("button", { name: "Options for “Draw the phases”" }).click();
  await page.getByRole("menuitem", { name: "Rename" }).click();
  await page.getByRole("textbox", { name: "Edit “Draw the phases”" }).fill("   ");
  await page.getByRole("textbox", { name: "Edit “Draw the phases”" }).press("Enter");
  await expect(page.getByRole("checkbox", { name: "Draw the phases" })).toBeVisible();

  await page.getByRole("radio", { name: "I can explain it" }).click();
  await expect(page.getByRole("radio", { name: "I can explain it" })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await expect
    .poll(async () => (await library(context)).topics.find((t) => t.id === cell.id))
    .toMatchObject({ status: "can_explain", tasks_total: 2, tasks_done: 1 });

  // A short session: started from the plan dialog, ended within the minute.
  await page.getByRole("button", { name: "Plan Session" }).click();
  await page.getByRole("button", { name: "Start without intervals" }).click();
  await expect(page.getByRole("heading", { name: "Current session" })).toBeVisible();
  await expect(page.getByRole("button", { name: "Pause" })).toBeEnabled();
  await page.getByRole("button", { name: "Pause" }).click();
  await expect(page.getByRole("button", { name: "Resume" })).toBeVisible();
  await page.getByRole("button", { name: "End Session" }).click();
  const ended = page.getByRole("dialog", { name: "Session ended" });
  await expect(ended).toContainText("Shorter than a minute, so nothing was added to the total.");
  await expect(ended).toContainText("Draw the phases");
  await ended.getByRole("button", { name: "Back to the workspace" }).click();
  await expect(page.getByTestId("study-topic-total")).toHaveText("0m");

  // A session begun five minutes ago in another window counts when ended here.
  const sessionId = randomUUID();
  await serviceWrite(context, "PUT", `/study/sessions/${sessionId}`, {
    topic_id: cell.id,
    goal: "Phases",
    plan: null,
    at: new Date(Date.now() - 300_000).toISOString(),
  });
  // The other window's ping would bring it; a reload reads the library all the same.
  await page.getByRole("link", { name: "Library" }).click();
  await page.reload();
  await expect(page.getByText("Session running · Cell Division")).toBeVisible({ timeout: 15_000 });
  await page.getByRole("link", { name: "Open workspace" }).click();
  await expect(page.locator(".qm-study-current__goal-text")).toHaveText("Phases");
  await page.getByRole("button", { name: "End Session" }).click();
  await expect(ended).toContainText("The time has been added to the total.");
  await expect(ended).toContainText("You studied 5m on Cell Division.");
  await ended.getByRole("button", { name: "Back to the workspace" }).click();
  await expect(page.getByTestId("study-topic-total")).toHaveText("5m");
  const log = await read<{ entries: { id: string; source: string; duration_seconds: number }[] }>(
    context,
    "/study-log",
  );
  expect(log.entries.find((entry) => entry.id === sessionId)).toMatchObject({ source: "desk" });

  // Exams: both messages at once, then one three days ahead counting down.
  await page.getByRole("link", { name: "Library" }).click();
  await page.getByRole("link", { name: "Exams" }).click();
  await expect(page.getByText("No exams yet")).toBeVisible();
  await page.getByRole("button", { name: "New Exam" }).click();
  const examDialog = page.getByRole("dialog", { name: "New exam" });
  await examDialog.getByRole("button", { name: "Add exam" }).click();
  await expect(examDialog.getByText("Give the exam a name.")).toBeVisible();
  await expect(examDialog.getByText("Pick the day of the exam.")).toBeVisible();
  const today = new Date().toISOString().slice(0, 10);
  await examDialog.getByRole("textbox", { name: "Name" }).fill("Biology I: Cell biology");
  await examDialog.getByLabel("Date").fill(addDays(today, 3));
  await examDialog.getByLabel("Time").fill("09:00");
  await expect(examDialog.getByText("Afterwards")).toHaveCount(0);
  await examDialog.getByRole("button", { name: "Add exam" }).click();
  await expect(examDialog).toHaveCount(0);
  await expect(page.getByText("in 3 days")).toBeVisible();
  await page.getByRole("link", { name: "Back to the library" }).click();
  await expect(page.getByTestId("study-exams-button")).toHaveText("Exams · in 3 days");
  await page.getByTestId("study-exams-button").click();
  await page.getByRole("switch", { name: "Countdown" }).click();
  await expect(page.getByText("in 3 days")).toHaveCount(0);
  await expect(page.getByText("Coming up")).toBeVisible();
  await expect(page.getByRole("button", { name: "Biology I: Cell biology" }).first()).toBeVisible();
  await page.getByRole("link", { name: "Back to the library" }).click();
  await expect(page.getByTestId("study-exams-button")).toHaveText("Exams");
});

test("offline a topic, a to-do and a session appear at once and arrive later; a refused start shows the real one", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("study-offline"));
  const { areaId } = await seedTopic(context, "Spanish", "Past tense");
  const other = await seedTopic(context, "Music", "Scales");
  await page.goto(`/tools/study-desk/areas/${areaId}`);
  await expect(page.getByRole("button", { name: "Open Past tense" })).toBeVisible({
    timeout: 15_000,
  });

  await context.setOffline(true);
  await createTopic(page, "Subjunctive");
  await expect(page.getByRole("button", { name: "Open Subjunctive" })).toBeVisible();
  await openTopic(page, "Subjunctive");
  await page.getByRole("textbox", { name: "Add a to-do" }).fill("Ten example sentences");
  await page.getByRole("textbox", { name: "Add a to-do" }).press("Enter");
  await expect(page.getByRole("checkbox", { name: "Ten example sentences" })).toBeVisible();
  await page.getByRole("button", { name: "Plan Session" }).click();
  await page.getByRole("button", { name: "Start without intervals" }).click();
  await expect(page.getByTestId("study-session-clock")).toHaveText(/^00:00:0\d$/);
  await context.setOffline(false);
  await expect
    .poll(
      async () => {
        const now = await library(context);
        const topic = now.topics.find((t) => t.name === "Subjunctive");
        return [topic?.tasks_total, now.open_session?.topic_id === topic?.id];
      },
      { timeout: 60_000 },
    )
    .toEqual([1, true]);
  await page.getByRole("button", { name: "End Session" }).click();
  await page
    .getByRole("dialog", { name: "Session ended" })
    .getByRole("button", { name: "Back to the workspace" })
    .click();
  await expect.poll(async () => (await library(context)).open_session).toBeNull();

  // Another window starts a session the page has not heard of; the page's own start is refused.
  await page.goto(
    `/tools/study-desk/topics/${(await library(context)).topics.find((t) => t.name === "Past tense")?.id ?? ""}`,
  );
  await expect(page.getByRole("button", { name: "Plan Session" })).toBeEnabled({ timeout: 15_000 });
  await serviceWrite(context, "PUT", `/study/sessions/${randomUUID()}`, {
    topic_id: other.topicId,
    goal: "",
    plan: null,
    at: new Date().toISOString(),
  });
  await page.getByRole("button", { name: "Plan Session" }).click();
  await page.getByRole("button", { name: "Start Session" }).click();
  await expect(
    page.getByText("The session could not be started", { exact: true }).first(),
  ).toBeVisible();
  await expect(page.getByText("A session is running on “Scales”.")).toBeVisible();
  await expect(page.getByRole("button", { name: "Plan Session" })).toBeDisabled();
});

test("German, no serious barrier, and the pages in two worlds", async ({ page, context }) => {
  test.setTimeout(240_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("study-de"), { words: german });
  const { topicId } = await seedTopic(context, "Biologie", "Zellteilung");
  await serviceWrite(context, "PUT", `/study/tasks/${randomUUID()}`, {
    topic_id: topicId,
    title: "Kapitel 3 lesen",
    done: false,
  });
  const today = new Date().toISOString().slice(0, 10);
  await serviceWrite(context, "PUT", `/study/exams/${randomUUID()}`, {
    name: "Biologie I",
    exam_date: addDays(today, 2),
    exam_time: "09:00",
    area_id: null,
    location: "Hörsaal B",
    note: null,
    show_countdown: true,
    result: null,
    passed: null,
  });
  await serviceWrite(context, "PUT", `/study/exams/${randomUUID()}`, {
    name: "Latein",
    exam_date: addDays(today, -10),
    exam_time: null,
    area_id: null,
    location: null,
    note: null,
    show_countdown: true,
    result: "1,3",
    passed: true,
  });
  await page.goto("/tools/study-desk/");
  await expect(page.getByText("Meine Bibliothek").first()).toBeVisible({ timeout: 15_000 });
  await expect(page.getByTestId("study-exams-button")).toHaveText("Prüfungen · in 2 Tagen");
  expect(await seriousViolations(page)).toEqual([]);

  const pages = [
    ["library", "/tools/study-desk/"],
    ["topic", `/tools/study-desk/topics/${topicId}`],
    ["exams", "/tools/study-desk/exams"],
  ] as const;
  for (const [world, label] of [
    ["mauve", "Mauve"],
    ["forest", "Wald"],
  ] as const) {
    await page.goto("/tools/study-desk/");
    await page.getByRole("button", { name: "Deine Welt" }).click();
    await page.getByRole("button", { name: `${label} verwenden`, exact: true }).click();
    await page.keyboard.press("Escape");
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    for (const [name, path] of pages) {
      await page.goto(path);
      if (name === "topic")
        await expect(page.getByRole("heading", { name: "To-dos" })).toBeVisible({
          timeout: 15_000,
        });
      if (name === "exams") {
        await expect(page.getByText("in 2 Tagen")).toBeVisible();
        await page.getByRole("button", { name: "Vergangene Prüfung (1)" }).click();
        await expect(page.getByText("Bestanden")).toBeVisible();
      }
      if (name === "library")
        await expect(page.getByRole("button", { name: "Biologie öffnen" })).toBeVisible();
      await page.screenshot({
        path: `/tmp/shots-study-web/study-${world}-${name}.png`,
        fullPage: true,
      });
      expect(await seriousViolations(page)).toEqual([]);
    }
  }
});

test("the to-do list's Study Desk view adds a to-do to a topic and ticks it", async ({
  page,
  context,
}) => {
  test.setTimeout(120_000);
  await registerConfirmed(page, uniqueEmail("study-todo"));
  const { topicId } = await seedTopic(context, "Music", "Scales");
  await page.goto("/tools/todo");
  await page.getByRole("button", { name: "Study Desk" }).click();
  await page.getByRole("button", { name: /^Music/ }).click();
  await page.getByRole("button", { name: /^Scales/ }).click();
  const field = page.getByRole("textbox", { name: "A to-do for Scales" });
  await expect(page.getByText("No to-dos in this topic yet.")).toBeVisible();
  await field.fill("Practise C major");
  await field.press("Enter");
  await page.getByRole("button", { name: "Done: Practise C major" }).click();
  await expect(page.getByRole("button", { name: "Done: Practise C major" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect
    .poll(async () => (await library(context)).topics.find((t) => t.id === topicId))
    .toMatchObject({ tasks_total: 1, tasks_done: 1 });
});
