import { createRequire } from "node:module";
import { expect, test } from "@playwright/test";

const worlds = ["mauve", "forest", "amber", "pearl", "quill"] as const;
const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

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
      await page.screenshot({ path: info.outputPath(`gallery-${world}.png`), fullPage: true });
      expect(errors).toEqual([]);
    });
  }

  test("has no serious accessibility violations", async ({ page }) => {
    await page.goto("/gallery.html");
    await expect(page.getByRole("heading", { name: "Buttons" })).toBeVisible();
    await page.addScriptTag({ path: axePath });
    const violations = await page.evaluate(async () => {
      const axe = (
        window as unknown as { axe: { run: () => Promise<{ violations: AxeViolation[] }> } }
      ).axe;
      interface AxeViolation {
        id: string;
        impact: string | null;
        nodes: Array<{ target: string[] }>;
      }
      const result = await axe.run();
      return result.violations
        .filter((v) => v.impact === "serious" || v.impact === "critical")
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
    expect(violations).toEqual([]);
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
