import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { changeLanguage, initI18n } from "../../../core/i18n/i18n";
import type { SubmitMutation } from "../../../core/outbox/submit";
import { createChain, createWriter } from "../../../core/sync/write";
import { TodayProvider } from "../../../core/time/TodayProvider";
import { winsQueryKey } from "../api";
import type { WinsWriteContext } from "../api";
import type { WinsCollection } from "../model/types";
import { CaptureDialog } from "./CaptureDialog";

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
});

afterEach(cleanup);

const wins: WinsCollection = {
  jars: [
    {
      id: "jar-1",
      number: 1,
      name: null,
      count: 0,
      completed_at: null,
      updated_at: "2026-12-01T10:00:00.000Z",
    },
  ],
  memories: [],
  current_jar_id: "jar-1",
  featured_jar_id: null,
  shelf: true,
  saved_id: null,
};

function setup(props: { prefill?: string; jarId?: string } = {}) {
  const queryClient = new QueryClient();
  queryClient.setQueryData(winsQueryKey, wins);
  const send = vi.fn(async () => ({ queued: true }));
  const context: WinsWriteContext = {
    queryClient,
    write: createWriter({
      queryClient,
      submit: send as SubmitMutation,
      notify: () => undefined,
      describe: () => undefined,
      sendPing: () => undefined,
      chain: createChain(),
    }),
    label: "Little Wins Jar",
    failure: "That could not be saved",
    notLoaded: "The wins are not loaded yet.",
    notify: () => undefined,
    now: () => "2026-12-14T03:00:00.000Z",
  };
  const onOpenChange = vi.fn();
  const onSaved = vi.fn();
  render(
    <QueryClientProvider client={queryClient}>
      <TodayProvider timeZone="UTC">
        <CaptureDialog
          open
          onOpenChange={onOpenChange}
          context={context}
          onSaved={onSaved}
          {...props}
        />
      </TodayProvider>
    </QueryClientProvider>,
  );
  return { send, onOpenChange, onSaved, queryClient };
}

describe("the capture dialog", () => {
  it("starts from a prefill and puts the trimmed text into the named jar with Ctrl+Enter", async () => {
    const { send, onOpenChange, onSaved, queryClient } = setup({
      prefill: "I let go of a whole chapter that was not good for me.",
      jarId: "jar-1",
    });
    const field = await screen.findByRole("textbox", { name: "My Little Win" });
    expect((field as HTMLTextAreaElement).value).toBe(
      "I let go of a whole chapter that was not good for me.",
    );
    expect(screen.getByText("53 / 500")).toBeTruthy();
    fireEvent.change(field, { target: { value: "  Dared to ask  " } });
    fireEvent.keyDown(field, { key: "Enter", ctrlKey: true });
    await vi.waitFor(() => expect(send).toHaveBeenCalled());
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "PUT",
        body: { text: "Dared to ask", jar_id: "jar-1" },
        label: "Little Wins Jar",
      }),
    );
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(onSaved).toHaveBeenCalledWith(expect.stringMatching(/^[0-9a-f-]{36}$/));
    const cached = queryClient.getQueryData<WinsCollection>(winsQueryKey);
    expect(cached?.jars[0]?.count).toBe(1);
  });

  it("saves nothing while the text is blank", async () => {
    const { send } = setup();
    const field = await screen.findByRole("textbox", { name: "My Little Win" });
    fireEvent.change(field, { target: { value: "   " } });
    const button = screen.getByRole("button", { name: "Into the jar" });
    expect((button as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(field, { key: "Enter", ctrlKey: true });
    expect(send).not.toHaveBeenCalled();
  });
});
