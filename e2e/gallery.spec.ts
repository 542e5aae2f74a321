import { expect, test, type Page } from "@playwright/test";
import { seriousViolations } from "./support/axe";

const worlds = ["mauve", "forest", "amber", "pearl", "quill"] as const;

// Entrances fade in; contrast and screenshots are judged once they have settled.
async function settled(page: Page) {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
        .map((animation) => animation.finished),
    ),
  );
}

test.describe("component gallery", () => {
  test.use({ viewport: { width: 1280, height: 900 }, reducedMotion: "reduce" });

  for (const world of worlds) {
    test(`shows every piece in the ${world} world`, async ({ page }, info) => {
      const errors: string[] = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await page.goto(`/gallery.html?world=${world}`);
      await expect(page.locator("html")).toHaveAttribute("data-theme", world);
      await expect(page.getByRole("heading", { name: "Buttons" })).toBeVisible();
      await page.evaluate(() => document.fonts.ready);
      await page.waitForFunction(() =>
        Array.from(document.images).every((image) => image.complete),
      );
      await settled(page);
      await page.screenshot({ path: info.outputPath(`gallery-${world}.png`), fullPage: true });
      expect(errors).toEqual([]);
    });
  }

  for (const world of worlds) {
    test(`has no serious accessibility violations in the ${world} world`, async ({ page }) => {
      await page.goto(`/gallery.html?world=${world}`);
      await expect(page.getByRole("heading", { name: "Buttons" })).toBeVisible();
      await settled(page);
      expect(await seriousViolations(page)).toEqual([]);
    });
  }

  test("controls keep their promises in a real browser", async ({ page }, info) => {
    await page.goto("/gallery.html?world=quill");
    const save = page.getByRole("button", { name: "Save changes" });
    const before = await save.boundingBox();
    await save.click();
    await expect(save).toHaveAttribute("aria-busy", "true");
    expect((await save.boundingBox())?.width).toBe(before?.width);

    const trigger = page.getByRole("button", { name: "Due date February 29, 2028" });
    await trigger.click();
    const focusedDay = () => page.evaluate(() => document.activeElement?.getAttribute("data-date"));
    await expect.poll(focusedDay).toBe("2028-02-29");
    await page.keyboard.press("Shift+PageUp");
    await expect.poll(focusedDay).toBe("2027-02-28");
    await page.keyboard.press("End");
    await expect.poll(focusedDay).toBe("2027-02-28");
    await page.keyboard.press("Home");
    await expect.poll(focusedDay).toBe("2027-02-22");
    await expect(page.getByText("February 2027")).toBeVisible();
    await page.screenshot({ path: info.outputPath("gallery-date-picker.png") });
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await expect(page.getByRole("button", { name: "Due date February 23, 2027" })).toBeFocused();

    const start = page.getByRole("button", { name: "Start Any day" });
    await start.click();
    await expect(page.getByRole("button", { name: "Previous month" })).toBeDisabled();
    await page.keyboard.press("Escape");
    await expect(start).toBeFocused();
  });

  test("a ping reaches the other page of the origin but not the writing one", async ({
    context,
  }) => {
    const writer = await context.newPage();
    const reader = await context.newPage();
    await writer.goto("/gallery.html");
    await reader.goto("/gallery.html");
    await writer.getByRole("button", { name: "Send to-do ping" }).click();
    await expect(writer.getByTestId("pings-sent")).toHaveText("1");
    await expect(reader.getByTestId("pings-received")).toHaveText("1");
    await writer.getByRole("button", { name: "Send to-do ping" }).click();
    await expect(reader.getByTestId("pings-received")).toHaveText("2");
    await expect(writer.getByTestId("pings-received")).toHaveText("0");
  });
});
