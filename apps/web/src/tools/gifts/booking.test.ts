import { describe, expect, it, vi } from "vitest";
import type { ToastRequest } from "../../app/toasts";
import type { WriteOutcome } from "../../core/sync/write";
import { bookGift } from "./booking";

const scarf = { id: "g1", title: "Blue scarf", price_cents: 2490 };

function setup(options: { create?: Error; markOk?: boolean } = {}) {
  const undo = vi.fn(async () => undefined);
  const create = vi.fn(async () => {
    if (options.create) throw options.create;
    return { undo };
  });
  const markBooked = vi.fn(async (): Promise<WriteOutcome> =>
    options.markOk === false
      ? { ok: false, error: new Error("refused") }
      : { ok: true, results: [], queued: false },
  );
  const toasts: ToastRequest[] = [];
  const deps = {
    targets: { create },
    markBooked,
    toast: (request: ToastRequest) => void toasts.push(request),
    describe: (error: unknown) => (error instanceof Error ? error.message : undefined),
    texts: {
      description: (gift: string, person: string) => `Gift: ${gift} for ${person}`,
      done: "Booked as an expense in your Budget Planner",
      failure: "Not saved",
    },
  };
  return { deps, create, markBooked, undo, toasts };
}

describe("booking a gift in the budget planner", () => {
  it.each([
    ["Mara", "Gift: Blue scarf for Mara"],
    [null, "Blue scarf"],
  ])("books the price as an expense, then marks the gift (person %s)", async (person, text) => {
    const s = setup();
    await expect(bookGift(s.deps, scarf, person)).resolves.toBe(true);
    expect(s.create).toHaveBeenCalledWith(text, {
      target: "budget",
      kind: "expense",
      amountCents: 2490,
    });
    expect(s.markBooked).toHaveBeenCalledWith("g1");
    expect(s.toasts).toEqual([
      { tone: "success", title: "Booked as an expense in your Budget Planner", worthSaying: true },
    ]);
  });

  it("leaves the gift unbooked and says so when the expense cannot be made", async () => {
    const s = setup({ create: new Error("The amount is too large.") });
    await expect(bookGift(s.deps, scarf, "Mara")).resolves.toBe(false);
    expect(s.markBooked).not.toHaveBeenCalled();
    expect(s.toasts).toEqual([
      { tone: "error", title: "Not saved", description: "The amount is too large." },
    ]);
  });

  it("takes the expense back when the gift cannot be marked, so it is never booked twice", async () => {
    const s = setup({ markOk: false });
    await expect(bookGift(s.deps, scarf, "Mara")).resolves.toBe(false);
    expect(s.undo).toHaveBeenCalledOnce();
    expect(s.toasts).toEqual([]);
  });
});
