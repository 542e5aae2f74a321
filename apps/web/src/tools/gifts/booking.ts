// Booking a bought gift as an expense in the budget planner. The expense is
// made the way a line sent from the pocket into the planner is made; only
// once it is made (or safely queued) is the gift marked as booked, and a
// gift that cannot be marked takes its expense back: a gift is booked once
// or not at all.
import type { ToastRequest } from "../../app/toasts";
import type { WriteOutcome } from "../../core/sync/write";
import type { TargetWriter } from "../pocket/sorting";
import type { Gift } from "./model/types";

export interface BookingDependencies {
  targets: Pick<TargetWriter, "create">;
  /** Marks the gift booked through the gift list's own write, which reports its failures. */
  markBooked: (giftId: string) => Promise<WriteOutcome>;
  toast: (request: ToastRequest) => void;
  describe: (error: unknown) => string | undefined;
  texts: {
    /** "Gift: {gift} for {person}". */
    description: (gift: string, person: string) => string;
    /** "Booked as an expense in your Budget Planner". */
    done: string;
    /** "Not saved". */
    failure: string;
  };
}

/** Books the gift's price as today's expense; true when the gift is now booked. */
export async function bookGift(
  deps: BookingDependencies,
  gift: Pick<Gift, "id" | "title" | "price_cents">,
  personName: string | null,
): Promise<boolean> {
  if (gift.price_cents === null) return false;
  const description =
    personName === null ? gift.title : deps.texts.description(gift.title, personName);
  let made;
  try {
    made = await deps.targets.create(description, {
      target: "budget",
      kind: "expense",
      amountCents: gift.price_cents,
    });
  } catch (error) {
    const text = deps.describe(error);
    deps.toast({
      tone: "error",
      title: deps.texts.failure,
      ...(text ? { description: text } : {}),
    });
    return false;
  }
  const marked = await deps.markBooked(gift.id);
  if (!marked.ok) {
    // The gift stays bookable, so the expense goes again rather than twice.
    await made.undo?.().catch(() => undefined);
    return false;
  }
  deps.toast({ tone: "success", title: deps.texts.done, worthSaying: true });
  return true;
}
