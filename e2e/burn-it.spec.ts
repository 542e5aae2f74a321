// Burn it in real pages against the real service: a sheet burns only when
// the button is held to the end, the urn counts online and offline, and the
// words on the sheet leave no trace in any request, storage, cache, the
// console, the service's log or its database.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { expect, test, type Page } from "@playwright/test";
import { german, registerConfirmed } from "./support/account";
import { seriousViolations } from "./support/axe";
import { uniqueEmail } from "./support/mail";

/** Presses the hold button for `ms` and lets go. */
async function hold(page: Page, name: RegExp, ms: number) {
  const button = page.getByRole("button", { name });
  await button.hover();
  await page.mouse.down();
  await page.waitForTimeout(ms);
  await page.mouse.up();
}

/** Everything the page keeps: both storages, every IndexedDB store and Cache Storage. */
function everythingStored(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const parts: string[] = [
      JSON.stringify({ ...localStorage }),
      JSON.stringify({ ...sessionStorage }),
    ];
    for (const info of await indexedDB.databases()) {
      if (!info.name) continue;
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(info.name as string);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      for (const store of Array.from(db.objectStoreNames)) {
        const rows = await new Promise<unknown[]>((resolve, reject) => {
          const request = db.transaction(store).objectStore(store).getAll();
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        parts.push(`${info.name}/${store}:${JSON.stringify(rows)}`);
      }
      db.close();
    }
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        parts.push(request.url, (await (await cache.match(request))?.text()) ?? "");
      }
    }
    return parts.join("\n");
  });
}

function filesUnder(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

test("a sheet burns only when held, the urn counts, and nothing of the text stays", async ({
  page,
  context,
}) => {
  test.setTimeout(150_000);
  const secret = `quiet-${Date.now()}-ember`;
  const seen: string[] = [];
  page.on("console", (message) => {
    seen.push(message.text());
    if (message.type() === "error") console.log(`page: ${message.text()}`);
  });
  context.on("request", (request) => seen.push(request.url(), request.postData() ?? ""));

  await registerConfirmed(page, uniqueEmail("burn"));
  await page.goto("/tools/burn-it");
  await expect(page.getByRole("heading", { name: "What weighs on you?" })).toBeVisible();
  await expect(page.getByText("Still empty. That's fine too.")).toBeVisible();
  await expect(page.getByText("0 of 30 in the urn")).toBeVisible();
  const sheet = page.getByRole("textbox", { name: "What you want to let go of" });
  await expect(page.getByRole("button", { name: /^Burn it and let go/ })).toHaveCount(0);
  await expect(sheet).toHaveAttribute("autocomplete", "off");
  await expect(sheet).toHaveAttribute("spellcheck", "false");

  // Let go at 1.7 s: nothing burns.
  await sheet.fill(`${secret} online`);
  await hold(page, /^Burn it and let go\. Hold to burn$/, 1700);
  await page.waitForTimeout(300);
  await expect(sheet).toHaveValue(`${secret} online`);
  await expect(page.getByText("0 of 30 in the urn")).toBeVisible();
  await page.screenshot({ path: "build/screens/burn-writing.png" });

  // Held to the end: it burns, and the urn holds one portion.
  await hold(page, /^Burn it and let go/, 2100);
  await expect(page.locator(".qm-burn-canvas")).toBeVisible();
  await page.screenshot({ path: "build/screens/burn-burning.png" });
  await expect(page.getByText("It's gone.")).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText("1 thing let go")).toBeVisible();
  await expect(page.getByText("1 of 30 in the urn")).toBeVisible();

  // Offline: the paper burns all the same and the urn shows one more at once.
  await page.getByRole("button", { name: "Let go of something else" }).click();
  await expect(sheet).toHaveValue("");
  await context.setOffline(true);
  await sheet.fill(`${secret} offline`);
  await hold(page, /^Burn it and let go/, 2100);
  await expect(page.getByText("2 of 30 in the urn")).toBeVisible();
  await expect(page.getByText("It's gone.")).toBeVisible({ timeout: 15_000 });
  expect(await everythingStored(page)).not.toContain(secret);
  await context.setOffline(false);
  await expect
    .poll(async () => {
      const answer = await context.request.get("/api/v1/burn");
      return ((await answer.json()) as { data: { released: number } }).data.released;
    })
    .toBe(2);

  // Left in the middle of writing.
  await page.getByRole("button", { name: "Let go of something else" }).click();
  await sheet.fill(`${secret} unfinished`);
  expect(await seriousViolations(page)).toEqual([]);
  await page.goto("/tools/todo");
  await page.goBack();
  await expect(page.getByRole("textbox", { name: "What you want to let go of" })).toHaveValue("");
  await page.screenshot({ path: "build/screens/burn-urn.png" });

  expect(await page.content()).not.toContain(secret);
  expect(await everythingStored(page)).not.toContain(secret);
  expect(seen.join("\n")).not.toContain(secret);
  for (const file of filesUnder("build/e2e-data")) {
    expect(readFileSync(file).includes(secret), file).toBe(false);
  }
});

test("in German the ritual speaks with du and passes axe", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("qm.locale", "de"));
  await registerConfirmed(page, uniqueEmail("burn-de"), { words: german });
  await page.goto("/tools/burn-it");
  await expect(page.getByRole("heading", { name: "Was lastet auf dir?" })).toBeVisible();
  await expect(page.getByText("Noch leer. Das ist auch gut so.")).toBeVisible();
  await page.getByRole("textbox", { name: "Was du loslassen möchtest" }).fill("Etwas Schweres");
  await expect(page.getByRole("button", { name: /^Verbrennen und loslassen/ })).toBeVisible();
  expect(await seriousViolations(page)).toEqual([]);
  await page.screenshot({ path: "build/screens/burn-de.png" });
});

test("each world draws its own urn over the background's picture", async ({ page, context }) => {
  await registerConfirmed(page, uniqueEmail("burn-worlds"));
  const token = (await context.cookies()).find((cookie) => cookie.name === "XSRF-TOKEN")?.value;
  for (let i = 0; i < 12; i += 1) {
    const answer = await context.request.post("/api/v1/burn", {
      headers: {
        "X-Requested-With": "XMLHttpRequest",
        ...(token ? { "X-XSRF-TOKEN": decodeURIComponent(token) } : {}),
      },
    });
    expect(answer.ok()).toBe(true);
  }
  await page.goto("/tools/burn-it");
  await expect(page.getByText("12 of 30 in the urn")).toBeVisible();
  const urn = page.getByRole("img", { name: "An urn, 40 percent full of ash" });
  const backdrop = page.locator(".qm-burn-backdrop .qm-tool-backdrop img").last();
  // Charcoal has no picture of its own: it borrows pearl's.
  await expect(backdrop).toHaveAttribute("src", /library-pearl/);

  const picker = async (name: string) => {
    await page.getByRole("button", { name: "Your world" }).click();
    // By key: the picker's swatches keep moving while a world fades in.
    await page.getByRole("button", { name, exact: true }).focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
  };
  for (const [world, label] of [
    ["mauve", "Mauve"],
    ["forest", "Forest"],
    ["amber", "Amber"],
    ["pearl", "Pearl"],
    ["quill", "Quill"],
  ] as const) {
    await picker(`Use ${label}`);
    await expect(page.locator("html")).toHaveAttribute("data-theme", world);
    await expect(urn).toHaveAttribute("data-world", world);
    await page.waitForTimeout(800);
    await page.screenshot({ path: `build/screens/burn-urn-${world}.png` });
  }
  await picker("Use Forest background");
  await expect(backdrop).toHaveAttribute("src", /library-forest/);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: "build/screens/burn-forest-backdrop.png" });
});
