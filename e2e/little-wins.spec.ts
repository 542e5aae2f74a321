// The little wins jar in real pages against the real service: a note stays
// after a reload, a note written offline shows at once and arrives, and the
// note that fills the jar lights it, opens the full-jar dialog after 1.6 s and
// leaves the page on the closed jar.
import { expect, test, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

interface Wins {
  jars: {
    id: string;
    number: number;
    name: string | null;
    count: number;
    completed_at: string | null;
  }[];
  memories: { id: string; jar_id: string; text: string }[];
  current_jar_id: string;
}

async function readWins(page: Page): Promise<Wins> {
  const answer = await page.context().request.get("/api/v1/wins");
  return ((await answer.json()) as { data: Wins }).data;
}

/** Notes put straight into the service, as another device would. */
async function addThroughService(page: Page, texts: string[]): Promise<void> {
  await page.evaluate(async (all) => {
    const token = decodeURIComponent(/XSRF-TOKEN=([^;]+)/.exec(document.cookie)?.[1] ?? "");
    for (const text of all) {
      const answer = await fetch(`/api/v1/wins/memories/${crypto.randomUUID()}`, {
        method: "PUT",
        credentials: "include",
        headers: { "Content-Type": "application/json", "X-XSRF-TOKEN": token },
        body: JSON.stringify({ text }),
      });
      if (!answer.ok) throw new Error(`${answer.status} ${await answer.text()}`);
    }
  }, texts);
}

async function addInPage(page: Page, text: string): Promise<void> {
  await page.getByRole("button", { name: "Add a little win" }).click();
  const dialog = page.getByRole("dialog", { name: "My Little Win" });
  await dialog.getByRole("textbox").fill(text);
  await dialog.getByRole("button", { name: "Into the jar" }).click();
  await expect(dialog).toHaveCount(0);
}

async function chooseWorld(page: Page, world: string, label: string): Promise<void> {
  await page.getByRole("button", { name: "Your world" }).click();
  await page.getByRole("button", { name: `Use ${label}`, exact: true }).click();
  await page.keyboard.press("Escape");
  await expect(page.locator("html")).toHaveAttribute("data-theme", world);
}

test("a jar fills with little wins, online and offline, and closes at thirty", async ({
  page,
  context,
}) => {
  test.setTimeout(300_000);
  page.on("console", (message) => {
    if (message.type() === "error") console.log(`page: ${message.text()}`);
  });
  await registerConfirmed(page, uniqueEmail("wins"));
  await page.goto("/tools/little-wins");
  await expect(page.getByRole("heading", { name: "Jar No. 01" })).toBeVisible();
  await expect(page.getByText("0 of 30 little wins")).toBeVisible();
  await expect(page.getByRole("img", { name: "Jar No. 01, still empty" })).toBeVisible();
  await expect(
    page.getByText(
      "Your jar is still empty. The first little win is the start of something lovely.",
    ),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Show all" })).toBeDisabled();

  // Added, seen open as the note just saved, and covered again after a reload.
  await addInPage(page, "I finally fixed the bike");
  await expect(page.getByText("I finally fixed the bike")).toBeVisible();
  await expect(page.getByRole("img", { name: "Jar No. 01, 1 little win" })).toBeVisible();
  await page.reload();
  await expect(page.getByText("1 of 30 little wins")).toBeVisible();
  await expect(page.getByText("I finally fixed the bike")).toHaveCount(0);
  await page.getByRole("button", { name: /^A covered little win from/ }).click();
  const card = page.getByRole("dialog", { name: "A little win" });
  await expect(card.getByText("I finally fixed the bike")).toBeVisible();
  await card.getByRole("button", { name: "Close" }).click();

  // Offline: the note shows at once with its star, and arrives later.
  await context.setOffline(true);
  await addInPage(page, "Walked in the rain, offline");
  await expect(page.getByText("2 of 30 little wins")).toBeVisible();
  await expect(page.getByText("Walked in the rain, offline")).toBeVisible();
  await context.setOffline(false);
  await expect
    .poll(async () => (await readWins(page)).memories.map((memory) => memory.text))
    .toContain("Walked in the rain, offline");

  // Deleting asks first.
  await page.getByRole("button", { name: "Show all" }).click();
  await page
    .getByRole("listitem")
    .filter({ hasText: "Walked in the rain" })
    .getByRole("button", { name: "Delete" })
    .click();
  const ask = page.getByRole("dialog", { name: "Delete this little win?" });
  await expect(ask.getByText("Its star leaves the jar. This cannot be undone.")).toBeVisible();
  await ask.getByRole("button", { name: "Delete" }).click();
  await expect(page.getByText("1 of 30 little wins")).toBeVisible();
  await page.getByRole("button", { name: "Cover them again" }).click();

  // Named; an empty name gives the default back.
  await page.getByRole("button", { name: "Rename the jar" }).click();
  await page.getByRole("textbox", { name: "Name your jar" }).fill("Summer");
  await page.getByRole("textbox", { name: "Name your jar" }).press("Enter");
  await expect(page.getByRole("heading", { name: "Summer" })).toBeVisible();
  await page.screenshot({ path: "build/screens/wins-mauve.png" });

  // The thirtieth note: the jar lights at once, the dialog follows after 1.6 s.
  await addThroughService(
    page,
    Array.from({ length: 28 }, (_, i) => `Little thing number ${i + 2}`),
  );
  await page.reload();
  await expect(page.getByText("29 of 30 little wins")).toBeVisible();
  await addInPage(page, "The thirtieth little win");
  const saved = Date.now();
  await expect(page.locator(".qm-wins-jar[data-lit='true']")).toBeVisible();
  await expect(page.getByRole("button", { name: "Add a little win" })).toHaveCount(0);
  const full = page.getByRole("dialog", { name: "Your jar is full of beautiful little moments." });
  await expect(full).toBeVisible({ timeout: 5000 });
  expect(Date.now() - saved).toBeGreaterThanOrEqual(1400);
  await expect(
    full.getByText("It now stands on your shelf, and a new, empty jar is waiting for you."),
  ).toBeVisible();
  await page.screenshot({ path: "build/screens/wins-full.png" });
  await full.getByRole("button", { name: "Lovely" }).click();
  await expect(page.getByText("30 of 30 little wins")).toBeVisible();
  await expect(page.getByRole("heading", { name: "Summer" })).toBeVisible();

  const wins = await readWins(page);
  const first = wins.jars.find((jar) => jar.number === 1);
  expect(first?.completed_at).not.toBeNull();
  expect(wins.jars.find((jar) => jar.id === wins.current_jar_id)?.number).toBe(2);

  // A fresh visit shows the new jar; the address opens the closed one as it is.
  await page.goto("/tools/little-wins");
  await expect(page.getByRole("heading", { name: "Jar No. 02" })).toBeVisible();
  await page.goto(`/tools/little-wins?jar=${first?.id}`);
  await expect(page.getByRole("heading", { name: "Summer" })).toBeVisible();
  await expect(page.getByText(/^On your shelf since /)).toBeVisible();
  await expect(page.getByRole("button", { name: "Add a little win" })).toHaveCount(0);
  await chooseWorld(page, "forest", "Forest");
  await page.waitForTimeout(1200);
  await page.screenshot({ path: "build/screens/wins-forest.png" });
  await chooseWorld(page, "quill", "Quill");
  await page.waitForTimeout(1200);
  await page.screenshot({ path: "build/screens/wins-quill.png" });
});

test("in German the jar speaks with du and passes axe", async ({ page }) => {
  test.setTimeout(180_000);
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("wins-de"), { words: german });
  await page.goto("/tools/little-wins");
  await expect(page.getByRole("heading", { name: "Glas Nr. 01" })).toBeVisible();
  await expect(page.getByText("0 von 30 kleinen Erfolgen")).toBeVisible();
  await page.getByRole("button", { name: "Kleinen Erfolg hinzufügen" }).click();
  const dialog = page.getByRole("dialog", { name: "Mein kleiner Erfolg" });
  await dialog.getByRole("textbox").fill("Heute war ich mutig");
  await dialog.getByRole("button", { name: "Ins Glas" }).click();
  await expect(page.getByRole("img", { name: "Glas Nr. 01, 1 kleiner Erfolg" })).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/wins-de.png" });
});
