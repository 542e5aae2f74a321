import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { changeLanguage, initI18n } from "../i18n/i18n";
import { createOutbox } from "../outbox/engine";
import { createMemoryStorage } from "../outbox/storage";
import type { DeliveryResult, WireMutation } from "../outbox/types";
import { SyncIndicator } from "./SyncIndicator";

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
});

afterEach(cleanup);

function outboxWith(answer: (m: WireMutation) => DeliveryResult) {
  let ids = 0;
  return createOutbox({
    storage: createMemoryStorage(),
    send: (mutations) => Promise.resolve(mutations.map(answer)),
    sendDirect: (mutation) => Promise.resolve(answer(mutation)),
    online: false,
    newId: () => `id-${++ids}`,
    owner: "ada",
  });
}

const refuse = (m: WireMutation): DeliveryResult => ({
  mutation_id: m.mutation_id,
  outcome: "rejected",
  status: 409,
  body: { code: "todo_deleted", title: "This to-do was deleted elsewhere." },
});

describe("sync indicator", () => {
  it("says how things stand, and hides when all is sent", async () => {
    const outbox = outboxWith((m) => ({ mutation_id: m.mutation_id, outcome: "applied" }));
    render(<SyncIndicator outbox={outbox} />);
    expect(screen.getByRole("button", { name: "Offline" })).toHaveProperty(
      "title",
      "You are offline. You can keep reading your last saved data.",
    );

    await act(async () => {
      await outbox.enqueue({ method: "PUT", path: "/todo/todos/a", label: "To-do list" });
      await outbox.enqueue({ method: "PUT", path: "/todo/todos/b", label: "To-do list" });
    });
    expect(screen.getByRole("button", { name: "Offline" }).title).toBe(
      "You are offline. Your changes are kept on this device and sent as soon as you are back.",
    );

    act(() => outbox.pauseForAuth());
    await act(async () => outbox.setOnline(true));
    expect(screen.getByRole("button", { name: "Sign in to sync" })).toBeTruthy();

    await act(async () => outbox.resumeAfterAuth());
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("lists refused changes in the sheet to try again or dismiss", async () => {
    const outbox = outboxWith(refuse);
    render(<SyncIndicator outbox={outbox} />);
    await act(async () => {
      await outbox.enqueue({ method: "PUT", path: "/todo/todos/a", label: "To-do list" });
      await outbox.enqueue({ method: "PATCH", path: "/me", label: "Your settings" });
      outbox.setOnline(true);
      await outbox.flush();
    });
    fireEvent.click(screen.getByRole("button", { name: "2 changes not saved" }));

    const sheet = screen.getByRole("dialog", { name: "Sync status" });
    expect(within(sheet).getByText("Not in this session yet")).toBeTruthy();
    const notSaved = within(sheet).getByRole("region", { name: "Not saved" });
    expect(within(notSaved).getAllByText("This to-do was deleted elsewhere.")).toHaveLength(2);

    await act(async () => {
      fireEvent.click(
        within(notSaved).getAllByRole("button", { name: "Dismiss" })[0] as HTMLElement,
      );
    });
    expect(within(notSaved).queryByText("To-do list")).toBeNull();
    expect(within(notSaved).getByText("Your settings")).toBeTruthy();
  });

  it("tells of another account's waiting changes, keeps them out of this account's list, and dismisses them", async () => {
    const outbox = outboxWith(refuse);
    await outbox.enqueue({ method: "PUT", path: "/todo/todos/a", label: "Ada's list" });
    render(<SyncIndicator outbox={outbox} />);
    await act(async () => {
      outbox.setOwner("bea");
      outbox.setOnline(true);
      await outbox.refresh();
    });
    fireEvent.click(screen.getByRole("button", { name: "1 change of another account" }));
    const sheet = screen.getByRole("dialog", { name: "Sync status" });
    expect(within(sheet).queryByText("Ada's list")).toBeNull();
    const others = within(sheet).getByRole("region", { name: "Another account's changes" });
    await act(async () => {
      fireEvent.click(within(others).getByRole("button", { name: "Dismiss" }));
    });
    expect(outbox.getSnapshot().others).toBe(0);
    expect(await outbox.countStored()).toBe(0);
  });
});
