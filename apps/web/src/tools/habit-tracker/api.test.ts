import { describe, expect, it } from "vitest";
import type { ApiClient } from "../../core/api/client";
import { fetchEntries } from "./api";

describe("habit reads", () => {
  it("follows the cursor page by page and keeps one copy per entry id", async () => {
    const asked: unknown[] = [];
    const pages = [
      { data: [{ id: "e1", value: 1 }], meta: { next_cursor: "c1" } },
      {
        data: [
          { id: "e1", value: 2 },
          { id: "e2", value: 1 },
        ],
        meta: { next_cursor: null },
      },
    ];
    const api = {
      get: (_path: string, options?: { query?: unknown }) => {
        asked.push(options?.query);
        return Promise.resolve(pages.shift());
      },
    } as unknown as ApiClient;
    const entries = await fetchEntries(api, { from: "2026-03-01", fetchTo: "2026-03-31" });
    expect(entries).toEqual([
      { id: "e1", value: 2 },
      { id: "e2", value: 1 },
    ]);
    expect(asked).toMatchObject([{ limit: 200 }, { cursor: "c1" }]);
  });
});
