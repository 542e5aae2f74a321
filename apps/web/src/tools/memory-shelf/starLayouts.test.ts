import { describe, expect, it } from "vitest";
import { layoutStars } from "../little-wins/model/layout";
import { askStars, knownStars } from "./starLayouts";

const ids = (jar: string, count: number) =>
  Array.from(
    { length: count },
    (_, i) => `0190f4a2-7c1e-7a3b-9c4d-${jar}${String(i).padStart(4, "0")}`,
  );

// Without a worker (as here), the piles are laid out on the page, a jar a task.
describe("the shelf's star layouts", () => {
  it("answers each jar its own layout once, later from memory, and not after a cancel", async () => {
    const full = ids("a", 30);
    const few = ids("b", 3);
    const heard: string[] = [];
    const fullStars = new Promise((resolve) => askStars(full, resolve));
    const cancel = askStars(few, () => heard.push("cancelled"));
    const fewStars = new Promise((resolve) => askStars(few, resolve));
    cancel();
    expect(knownStars(full)).toBeUndefined();

    expect(await fullStars).toEqual(layoutStars(full).stars);
    expect(await fewStars).toEqual(layoutStars(few).stars);
    expect(heard).toEqual([]);
    let again: unknown;
    askStars(full, (stars) => (again = stars));
    expect(again).toBe(knownStars(full));
  });
});
