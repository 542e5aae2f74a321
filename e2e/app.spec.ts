import { expect, test } from "@playwright/test";

test("the browser edition loads from the service and reaches it", async ({ page }) => {
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto("/");
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByRole("heading", { name: "Sign In to Quillmoor" })).toBeVisible();
  const health = await page.evaluate(async () => {
    const response = await fetch("/api/v1/health", { headers: { Accept: "application/json" } });
    return (await response.json()) as { status: string };
  });
  expect(health.status).toBe("ok");
  expect(errors).toEqual([]);
});
