import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import { createElement } from "react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TodayProvider } from "../../core/time/TodayProvider";
import { ApiError } from "../../core/api/errors";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter } from "../../core/sync/write";
import type { WriteNotice } from "../../core/sync/write";
import {
  createGiftRecord,
  giftsQueryKey,
  removeGiftRecord,
  updateGiftRecord,
  useGiftBoard,
} from "./api";
import type { GiftWriteContext } from "./api";
import { board, gift, person } from "./model/fixtures";
import type { GiftBoard } from "./model/types";

const ada = person("p1", { name: "Ada" });

function setup(answer: SubmitResult<unknown> | Error, cached?: GiftBoard) {
  const queryClient = new QueryClient();
  if (cached) queryClient.setQueryData(giftsQueryKey, cached);
  const notices: WriteNotice[] = [];
  const send = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const notify = (notice: WriteNotice) => notices.push(notice);
  const context: GiftWriteContext = {
    queryClient,
    write: createWriter({
      queryClient,
      submit: send as SubmitMutation,
      notify,
      describe: (error) => (error instanceof Error ? error.message : undefined),
      sendPing: () => undefined,
      chain: createChain(),
    }),
    label: "Gift List",
    failure: "Not saved",
    notLoaded: "The gift list is not loaded yet.",
    notify,
    now: () => "2026-12-13T22:30:00.000Z",
    today: () => "2026-12-13",
  };
  const cachedBoard = () => queryClient.getQueryData<GiftBoard>(giftsQueryKey);
  return { context, send, notices, cachedBoard };
}

describe("gift writes", () => {
  it("hands the new id back at once and takes the service's board", async () => {
    const answer = board({ gifts: [gift("from-service")] });
    const { context, send, cachedBoard } = setup(
      { queued: false, data: { data: answer } },
      board(),
    );
    const { id, outcome } = createGiftRecord(context, "gifts", { title: "Tea", person_id: null });
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect((await outcome).ok).toBe(true);
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "PUT",
        path: `/gifts/gifts/${id}`,
        body: { title: "Tea", person_id: null },
        label: "Gift List",
        invalidate: [["gifts"]],
      }),
    );
    expect(cachedBoard()).toEqual(answer);
  });

  it("shows a queued change the way the service will store it", async () => {
    const cached = board({
      people: [ada],
      mentions: [{ id: "m1", person_id: "p1", text: "Tea", noted_on: "2026-12-01" }],
      gifts: [gift("g1", { status: "wrapped", person_id: "p1" }), gift("g2")],
    });
    const { context, cachedBoard } = setup({ queued: true }, cached);
    await updateGiftRecord(context, "gifts", "g2", { status: "given" });
    expect(cachedBoard()?.gifts[1]?.given_on).toBe("2026-12-13");
    await updateGiftRecord(context, "gifts", "g2", { status: "wrapped" });
    expect(cachedBoard()?.gifts[1]?.given_on).toBeNull();
    await removeGiftRecord(context, "people", "p1");
    expect(cachedBoard()?.mentions).toEqual([]);
    expect(cachedBoard()?.gifts.map((g) => g.id)).toEqual(["g2"]);
  });

  it("puts the board back and says so when the service refuses", async () => {
    const refusal = new ApiError({
      status: 422,
      code: "validation_failed",
      title: "No such person.",
    });
    const cached = board({ gifts: [gift("g1")] });
    const { context, notices, cachedBoard } = setup(refusal, cached);
    const outcome = await updateGiftRecord(context, "gifts", "g1", { person_id: "gone" });
    expect(outcome.ok).toBe(false);
    expect(cachedBoard()).toEqual(cached);
    expect(notices).toEqual([{ tone: "error", title: "Not saved", text: "No such person." }]);
  });

  it("sends nothing without a loaded board", async () => {
    const { context, send, notices } = setup({ queued: true });
    const { outcome } = createGiftRecord(context, "people", { name: "Ada" });
    expect((await outcome).ok).toBe(false);
    expect(send).not.toHaveBeenCalled();
    expect(notices).toEqual([
      { tone: "error", title: "Not saved", text: "The gift list is not loaded yet." },
    ]);
  });
});

describe("the board query", () => {
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it("loads the board again when the day turns", () => {
    // 23:59:30 in Berlin.
    vi.useFakeTimers({ now: Date.parse("2026-12-13T22:59:30Z") });
    const queryClient = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
    queryClient.setQueryData(giftsQueryKey, board());
    const invalidate = vi.spyOn(queryClient, "invalidateQueries").mockResolvedValue();
    const wrapper = ({ children }: { children: ReactNode }) =>
      createElement(
        QueryClientProvider,
        { client: queryClient },
        createElement(TodayProvider, { timeZone: "Europe/Berlin", children }),
      );
    renderHook(() => useGiftBoard(), { wrapper });
    expect(invalidate).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(60_000));
    expect(invalidate).toHaveBeenCalledExactlyOnceWith({ queryKey: ["gifts"] });
  });
});
