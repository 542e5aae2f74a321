// The focus timer in real pages against the real service, the page clock
// moved on: intervals and breaks chime and follow each other by themselves, a
// run ends in the study log once even with two pages showing it, and a timer
// left without a page waits at the end of its interval.
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

const minute = 60_000;

interface Entry {
  id: string;
  source: string;
  duration_seconds: number;
  subject: string | null;
}

async function entries(context: BrowserContext): Promise<Entry[]> {
  const answer = await context.request.get("/api/v1/study-log");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: { entries: Entry[] } }).data.entries;
}

// Every tone the page starts, by frequency.
async function listenForTones(page: Page) {
  await page.addInitScript(() => {
    const heard: number[] = [];
    (window as unknown as { tones: number[] }).tones = heard;
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (this: OscillatorNode, ...args: [number?]) {
      heard.push(this.frequency.value);
      return start.apply(this, args);
    };
  });
}

const tones = (page: Page) =>
  page.evaluate(() => (window as unknown as { tones: number[] }).tones.map((f) => Math.round(f)));

const timerId = (page: Page) =>
  page.evaluate(
    () => (JSON.parse(localStorage.getItem("qm.pomodoro.timer") ?? "{}") as { id?: string }).id,
  );

// A start three hours ago on the service's clock, so the moved page clock
// never runs ahead of it.
const clockStart = () => new Date(Date.now() - 3 * 60 * minute);

async function startPlan(page: Page) {
  await page.getByRole("button", { name: "Plan Session" }).click();
  const dialog = page.getByRole("dialog", { name: "Plan your session" });
  await expect(
    dialog.getByText("4 intervals of 25 min, 3 breaks of 5 min · about 1h 55m"),
  ).toBeVisible();
  return dialog;
}

const card = (page: Page) => page.getByRole("region", { name: "Focus timer" });

test("a plan left alone chimes into each break and starts the next interval by itself", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await listenForTones(page);
  await registerConfirmed(page, uniqueEmail("pomodoro"));
  await page.clock.install({ time: clockStart() });
  await page.goto("/tools/pomodoro-timer");
  await expect(card(page).getByText("Ready when you are")).toBeVisible();
  const dialog = await startPlan(page);
  await dialog.getByRole("button", { name: "Start Session" }).click();
  await expect(card(page).getByText("Interval 1 of 4")).toBeVisible();
  await expect(card(page).getByRole("timer")).toHaveText("00:25:00");
  const id = await timerId(page);
  expect(id).toMatch(/^[0-9a-f-]{36}$/);

  await page.clock.fastForward(25 * minute);
  await expect(card(page).getByText("Break", { exact: true })).toBeVisible();
  await expect(card(page).getByText("Next: interval 2 of 4")).toBeVisible();
  expect(await tones(page)).toEqual([659, 988]);
  await page.screenshot({ path: "build/screens/pomodoro-break.png" });

  await page.clock.fastForward(5 * minute);
  await expect(card(page).getByText("Interval 2 of 4")).toBeVisible();
  expect(await tones(page)).toEqual([659, 988, 659, 988]);
  await expect(card(page).getByText("1 of 4 intervals done")).toBeHidden();
  await expect(card(page).getByRole("img", { name: "1 of 4 intervals done" })).toBeVisible();

  // Paused ten minutes into interval 2, the interval keeps what was left of it.
  await page.clock.fastForward(10 * minute);
  await card(page).getByRole("button", { name: "Pause" }).click();
  await expect(card(page).getByText("On pause")).toBeVisible();
  const left = await card(page).getByRole("timer").textContent();
  expect(left).toMatch(/^00:1[45]:\d\d$/);
  await page.clock.fastForward(30 * minute);
  await expect(card(page).getByRole("timer")).toHaveText(left ?? "");
  await card(page).getByRole("button", { name: "Resume" }).click();

  for (let step = 0; step < 15 + 5 + 25 + 5 + 25; step += 5)
    await page.clock.fastForward(5 * minute);
  const wellDone = page.getByRole("dialog", { name: "Well done" });
  await expect(wellDone.getByText("You focused for 1h 40m.")).toBeVisible();
  const completion = (await tones(page)).slice(-4);
  expect(completion).toEqual([523, 659, 784, 1047]);
  await expect
    .poll(async () => (await entries(context)).map((e) => [e.id, e.source, e.duration_seconds]))
    .toEqual([[id, "timer", 6000]]);
  await wellDone.getByRole("button", { name: "Done" }).click();
  await expect(card(page).getByText("Ready when you are")).toBeVisible();
});

test("two pages at the end log one entry; a timer without a page waits at its interval's end", async ({
  page,
  context,
}) => {
  test.setTimeout(150_000);
  await registerConfirmed(page, uniqueEmail("pomodoro-two"));
  const start = clockStart();
  await page.clock.install({ time: start });
  const second = await context.newPage();
  await second.clock.install({ time: start });
  await listenForTones(second);
  await page.goto("/tools/pomodoro-timer");
  await second.goto("/tools/pomodoro-timer");

  const dialog = await startPlan(page);
  await dialog.getByRole("textbox", { name: "Intervals", exact: true }).fill("1");
  await dialog.getByRole("button", { name: "Start Session" }).click();
  await expect(card(second).getByText("Interval 1 of 1")).toBeVisible();
  const id = await timerId(page);

  // Both pages pass the interval's end on one wall clock, as two windows of
  // one machine do; whichever ends the run first, both praise it.
  const startedAt = await page.evaluate(
    () =>
      (JSON.parse(localStorage.getItem("qm.pomodoro.timer") ?? "{}") as { started_at: number })
        .started_at,
  );
  const end = startedAt + 25 * minute + 500;
  await Promise.all([page.clock.setSystemTime(end), second.clock.setSystemTime(end)]);
  await Promise.all([page.clock.fastForward(2000), second.clock.fastForward(2000)]);
  await expect(page.getByRole("dialog", { name: "Well done" })).toBeVisible();
  await expect(second.getByRole("dialog", { name: "Well done" })).toBeVisible();
  await expect.poll(async () => (await entries(context)).map((e) => e.id)).toEqual([id]);
  await second.close();

  // Started, then left for two hours on another page: the timer waits.
  await page
    .getByRole("dialog", { name: "Well done" })
    .getByRole("button", { name: "Keep going" })
    .click();
  await page
    .getByRole("dialog", { name: "Plan your session" })
    .getByRole("button", { name: "Start Session" })
    .click();
  await expect(card(page).getByText("Interval 1 of 1")).toBeVisible();
  await page.goto("/tools/todo");
  await page.clock.fastForward(120 * minute);
  await page.goto("/tools/pomodoro-timer");
  await expect(card(page).getByText("All intervals done")).toBeVisible();
  await expect(card(page).getByText("End the session")).toBeVisible();
  await expect(card(page).getByText("Focused so far")).toContainText("00:25:00");
  expect((await entries(context)).length).toBe(1);
  await card(page).getByRole("button", { name: "End Session" }).click();
  await expect.poll(async () => (await entries(context)).length).toBe(2);
});

test("a run under a minute logs nothing but is praised, in German too, readable to assistive technology", async ({
  page,
  context,
}) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("pomodoro-de"), { words: german });
  await page.clock.install({ time: clockStart() });
  await page.goto("/tools/pomodoro-timer");
  const region = page.getByRole("region", { name: "Fokus-Timer" });
  await expect(region.getByText("Bereit, wenn du es bist")).toBeVisible();
  await page.screenshot({ path: "build/screens/pomodoro-de-idle.png" });
  expect(await seriousViolations(page)).toEqual([]);

  await region.getByRole("button", { name: "Sitzung planen" }).click();
  const dialog = page.getByRole("dialog", { name: "Plane deine Sitzung" });
  await expect(
    dialog.getByText("4 Intervalle à 25 Min., 3 Pausen à 5 Min. · etwa 1 Std. 55 Min."),
  ).toBeVisible();
  await dialog.getByRole("button", { name: "Ohne Intervalle starten" }).click();
  await expect(region.getByText("Konzentriertes Arbeiten")).toBeVisible();
  await page.clock.fastForward(45_000);
  await expect(region.getByRole("timer")).toHaveText(/^00:00:[45]\d$/);
  await region.getByRole("button", { name: "Sitzung beenden" }).click();
  await expect(
    page.getByRole("dialog", { name: "Gut gemacht" }).getByText("Du warst 0 Min. konzentriert."),
  ).toBeVisible();
  expect(await entries(context)).toEqual([]);
});
