// Two pages of one origin share the session cookie, the local database and
// local storage: signing out in one signs out the other, nothing of the
// account is written back into the emptied database, and the sign-out
// warning counts the changes the other page left waiting.
import { expect, test, type Page } from "@playwright/test";
import { registerConfirmed, signOut } from "./support/account";
import { uniqueEmail } from "./support/mail";

async function openTodos(page: Page) {
  await page.goto("/tools/todo");
  await expect(page.getByRole("heading", { name: /^Today · / })).toBeVisible();
}

async function addTodo(page: Page, title: string) {
  const field = page.getByRole("textbox", { name: "New to-do" });
  await field.fill(title);
  await field.press("Enter");
  await expect(field).toHaveValue("");
}

/** The persisted query cache as stored in the shared database, or null. */
function storedCache(page: Page): Promise<string | null> {
  return page.evaluate(
    () =>
      new Promise<string | null>((resolve, reject) => {
        const request = indexedDB.open("quillmoor");
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const read = db.transaction("kv").objectStore("kv").get("quillmoor-query-cache");
          read.onsuccess = () => {
            db.close();
            resolve((read.result as { value?: string } | undefined)?.value ?? null);
          };
          read.onerror = () => reject(read.error);
        };
      }),
  );
}

test("a sign-out in one page signs the other out, and nothing of the account is written back", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("windows"));
  await openTodos(page);
  await addTodo(page, "Water the fern");
  const other = await context.newPage();
  await openTodos(other);
  await expect(other.getByText("Water the fern")).toBeVisible();
  await expect.poll(() => storedCache(page)).toContain("Water the fern");

  await signOut(page);
  await expect(page).toHaveURL(/\/login\?reason=signed-out$/);
  await expect(other).toHaveURL(/\/login\?reason=signed-out$/);
  await expect(other.getByText("You have been signed out.")).toBeVisible();

  // The other page comes to the front and would refetch what it holds.
  await other.bringToFront();
  await other.evaluate(() => window.dispatchEvent(new Event("focus")));
  // Longer than the cache's write interval.
  await other.waitForTimeout(2500);
  expect(await storedCache(page)).toBeNull();
});

test("the sign-out warning counts a change the other page left waiting, and an unsent sign-out holds", async ({
  page,
  context,
}) => {
  await registerConfirmed(page, uniqueEmail("warning"));
  await openTodos(page);
  const other = await context.newPage();
  await openTodos(other);

  // The other page cannot reach the service, and this page cannot write to
  // it either (else it would deliver the other page's change): the change
  // waits on the device.
  await other.route("**/api/v1/**", (route) => route.abort("internetdisconnected"));
  await page.route("**/api/v1/sync/mutations", (route) => route.abort("internetdisconnected"));
  await addTodo(other, "Caught on the way");
  await expect(other.getByText("Caught on the way")).toBeVisible();

  // This page's sign-out does not reach the service either.
  await page.route("**/api/v1/auth/logout", (route) => route.abort("internetdisconnected"));
  await signOut(page);
  const dialog = page.getByRole("dialog", { name: "Log out now?" });
  await expect(dialog).toContainText(
    "1 change has not reached Quillmoor yet. Logging out removes it from this device.",
  );
  await dialog.getByRole("button", { name: "Log out anyway" }).click();
  await expect(page).toHaveURL(/\/login\?reason=signed-out$/);
  await expect(other).toHaveURL(/\/login\?reason=signed-out$/);

  // The service still holds the session; the next visit sends the sign-out
  // first and stays signed out.
  await page.unroute("**/api/v1/auth/logout");
  await page.goto("/tools/todo");
  await expect(page).toHaveURL(/\/login$/);
  expect((await context.request.get("/api/v1/me")).status()).toBe(401);
});
