// The study log in real pages against the real service: sessions added by
// hand, online and offline, a refused change, the CSV file, and the German
// page read by assistive technology.
import { readFile } from "node:fs/promises";
import { expect, test, type BrowserContext, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

interface Entry {
  id: string;
  source: string;
  duration_seconds: number;
  subject: string | null;
  note: string;
}

async function entries(context: BrowserContext): Promise<Entry[]> {
  const answer = await context.request.get("/api/v1/study-log");
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { data: { entries: Entry[] } }).data.entries;
}

// Fills and sends the dialog; it closes once the session is saved or queued.
async function addSession(
  page: Page,
  fields: { minutes: string; subject: string; review?: string; time?: string },
) {
  await page.getByRole("button", { name: "Add a session" }).click();
  const dialog = page.getByRole("dialog", { name: "Add a session" });
  await dialog.getByLabel("Start").fill(fields.time ?? "00:10");
  await dialog.getByLabel("Length in minutes").fill(fields.minutes);
  await dialog.getByLabel("Subject").fill(fields.subject);
  if (fields.review) await dialog.getByLabel("Review").fill(fields.review);
  await dialog.getByRole("button", { name: "Add to the log" }).click();
  return dialog;
}

const sessions = (page: Page) => page.getByRole("region", { name: "Sessions" });

test("sessions added by hand, online and offline, a refusal, and the CSV file", async ({
  page,
  context,
}) => {
  test.setTimeout(180_000);
  await registerConfirmed(page, uniqueEmail("study-log"));
  await page.goto("/tools/study-log");
  await expect(
    page.getByText("No sessions yet. Start the timer or add one you studied without the app."),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Export CSV" })).toBeDisabled();

  await expect(
    await addSession(page, { minutes: "45", subject: "Biology", review: "Meiosis; mostly clear" }),
  ).toBeHidden();
  await expect(sessions(page).getByText("Biology", { exact: true })).toBeVisible();
  await expect(sessions(page).getByText("Meiosis; mostly clear")).toBeVisible();
  await expect
    .poll(async () =>
      (await entries(context)).map((e) => [e.source, e.duration_seconds, e.subject]),
    )
    .toEqual([["manual", 2700, "Biology"]]);
  await expect(page.getByRole("region", { name: "This week" }).getByText("45m")).toBeVisible();

  // Too long, and a length that is no whole number, keep the button off.
  await page.getByRole("button", { name: "Add a session" }).click();
  const dialog = page.getByRole("dialog", { name: "Add a session" });
  await dialog.getByLabel("Length in minutes").fill("721");
  await expect(dialog.getByText("Between 1 and 720 minutes.")).toBeVisible();
  await expect(dialog.getByRole("button", { name: "Add to the log" })).toBeDisabled();
  await page.keyboard.press("Escape");

  // Offline: the session shows at once and reaches the service once online.
  await context.setOffline(true);
  await expect(
    await addSession(page, { minutes: "30", subject: "Chemistry", time: "00:05" }),
  ).toBeHidden();
  await expect(sessions(page).getByText("Chemistry", { exact: true })).toBeVisible();
  await context.setOffline(false);
  await expect.poll(async () => (await entries(context)).length, { timeout: 30_000 }).toBe(2);

  // The service refuses a change: the notice says so and the list goes back.
  await page.route("**/api/v1/study-log/entries/*", (route) =>
    route.request().method() === "PUT"
      ? route.fulfill({
          status: 422,
          contentType: "application/problem+json",
          body: JSON.stringify({
            type: "about:blank",
            title: "Unprocessable",
            status: 422,
            code: "validation_failed",
            detail: "A session cannot end in the future.",
            errors: { started_at: ["A session cannot end in the future."] },
          }),
        })
      : route.continue(),
  );
  const refused = await addSession(page, { minutes: "20", subject: "History", time: "00:01" });
  // The notice says what the service said, not the general words about fields.
  const notice = page.locator(".qm-toast").filter({ hasText: "This could not be saved" });
  await expect(notice).toContainText("A session cannot end in the future.");
  // The dialog stays, so nothing typed is lost.
  await expect(refused).toBeVisible();
  await refused.getByRole("button", { name: "Close" }).click();
  await expect(refused).toBeHidden();
  await expect(sessions(page).getByText("History", { exact: true })).toBeHidden();
  await page.unroute("**/api/v1/study-log/entries/*");
  await page.screenshot({ path: "build/screens/study-log.png", fullPage: true });

  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: "Export CSV" }).click(),
  ]);
  expect(download.suggestedFilename()).toBe("Quillmoor_Study_Log.csv");
  const bytes = await readFile(await download.path());
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  const lines = bytes.subarray(3).toString("utf8").split("\n");
  expect(lines[0]).toBe("Date,Start,Minutes,Subject,Topic,Source,Session goal,Review");
  expect(lines.find((line) => line.includes("Biology"))).toMatch(
    /,45,Biology,,manual,,"Meiosis; mostly clear"$/,
  );

  // Deleting a session.
  await sessions(page).getByRole("button", { name: "Delete" }).first().click();
  await expect.poll(async () => (await entries(context)).length).toBe(1);
});

test("a long timer run on the page goes into the little wins jar", async ({ page, context }) => {
  test.setTimeout(120_000);
  await registerConfirmed(page, uniqueEmail("study-log-jar"));
  // Three hours back, so the moved page clock never runs ahead of the service's.
  await page.clock.install({ time: new Date(Date.now() - 3 * 3_600_000) });
  await page.goto("/tools/study-log");
  const session = page.getByRole("region", { name: "New session" });
  await session.getByLabel("Area").fill("Biology");
  await session.getByLabel("Topic").fill("Meiosis");
  await page.getByRole("button", { name: "Plan Session" }).click();
  const plan = page.getByRole("dialog", { name: "Plan your session" });
  await plan.getByRole("textbox", { name: "Intervals", exact: true }).fill("1");
  await plan.getByRole("button", { name: "Start Session" }).click();
  await page.clock.fastForward(25 * 60_000);
  const wellDone = page.getByRole("dialog", { name: "Well done" });
  await wellDone.getByRole("button", { name: "Done" }).click();

  await expect(session.getByText("A long session. Worth a little win?")).toBeVisible();
  await session.getByRole("button", { name: "Into the jar" }).click();
  const capture = page.getByRole("dialog", { name: "My Little Win" });
  await expect(capture.getByRole("textbox")).toHaveValue("Studied Meiosis for 25 minutes.");
  await capture.getByRole("button", { name: "Into the jar" }).click();
  await expect(session.getByText("It is in your jar now.")).toBeVisible();
  await expect
    .poll(async () => {
      const answer = await context.request.get("/api/v1/wins");
      const wins = (await answer.json()) as { data: { memories: { text: string }[] } };
      return wins.data.memories.map((m) => m.text);
    })
    .toEqual(["Studied Meiosis for 25 minutes."]);
  await page.screenshot({ path: "build/screens/study-log-jar.png", fullPage: true });
});

test("the German page reads well to assistive technology in two worlds", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("study-log-de"), { words: german });
  await page.goto("/tools/study-log");
  await page.getByRole("button", { name: "Lerneinheit hinzufügen" }).click();
  const dialog = page.getByRole("dialog", { name: "Lerneinheit hinzufügen" });
  await dialog.getByLabel("Beginn").fill("00:10");
  await dialog.getByLabel("Fach").fill("Étude");
  await dialog.getByRole("button", { name: "Eintragen" }).click();
  await expect(
    page.getByRole("region", { name: "Lerneinheiten" }).getByText("Étude", { exact: true }),
  ).toBeVisible();
  for (const [world, label] of [
    ["mauve", "Mauve"],
    ["forest", "Wald"],
  ]) {
    await page.evaluate((name) => localStorage.setItem("qm.world", name), world);
    await page.reload();
    await expect(page.getByRole("region", { name: "Diese Woche" })).toBeVisible();
    await page.screenshot({ path: `build/screens/study-log-de-${world}.png`, fullPage: true });
    void label;
  }
  expect(await seriousViolations(page)).toEqual([]);
});
