import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import type { SubmitMutation, SubmitResult } from "../../core/outbox/submit";
import { createChain, createWriter } from "../../core/sync/write";
import type { WriteNotice } from "../../core/sync/write";
import { burnOne, scatterAsh, urnQueryKey } from "./api";
import type { UrnWriteContext } from "./api";
import type { Urn } from "./model/urn";

const full: Urn = {
  released: 30,
  last_released_at: "2026-12-01T10:00:00.000Z",
  in_urn: 30,
  capacity: 30,
  scattered: 0,
  last_scattered_at: null,
};

function setup(answer: SubmitResult<unknown> | Error) {
  const queryClient = new QueryClient();
  queryClient.setQueryData(urnQueryKey, full);
  const notices: WriteNotice[] = [];
  const send = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const notify = (notice: WriteNotice) => notices.push(notice);
  const context: UrnWriteContext = {
    queryClient,
    write: createWriter({
      queryClient,
      submit: send as SubmitMutation,
      notify,
      describe: (error) => (error instanceof Error ? error.message : undefined),
      sendPing: () => undefined,
      chain: createChain(),
    }),
    labels: { burn: "Burn it", scatter: "Your ash" },
    scatterFailed: "The ash could not be scattered",
    notify,
    now: () => "2026-12-14T03:00:00.000Z",
  };
  const urn = () => queryClient.getQueryData<Urn>(urnQueryKey);
  return { context, send, notices, urn };
}

describe("urn writes", () => {
  it("send no body and, queued, keep a full urn full while the count grows", async () => {
    const { context, send, urn } = setup({ queued: true });
    expect((await burnOne(context)).ok).toBe(true);
    expect(send).toHaveBeenCalledWith(
      expect.objectContaining({
        method: "POST",
        path: "/burn",
        body: null,
        label: "Burn it",
        invalidate: [["burn", "urn"]],
      }),
    );
    expect(urn()).toMatchObject({ released: 31, in_urn: 30 });
    await scatterAsh(context);
    expect(send).toHaveBeenLastCalledWith(
      expect.objectContaining({ path: "/burn/scatter", body: null, label: "Your ash" }),
    );
    expect(urn()).toMatchObject({ in_urn: 0, scattered: 1 });
  });

  it("takes the service's urn when answered at once", async () => {
    const answered = { ...full, released: 99 };
    const { context, urn } = setup({ queued: false, data: { data: answered } });
    await burnOne(context);
    expect(urn()).toEqual(answered);
  });

  it("says nothing when a burning fails, and names a failed scattering", async () => {
    const burning = setup(new Error("offline for good"));
    expect((await burnOne(burning.context)).ok).toBe(false);
    expect(burning.notices).toEqual([]);
    expect(burning.urn()).toEqual(full);
    const scattering = setup(new Error("refused"));
    await scatterAsh(scattering.context);
    expect(scattering.notices).toEqual([
      expect.objectContaining({ title: "The ash could not be scattered" }),
    ]);
  });
});
