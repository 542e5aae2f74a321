import { describe, expect, it } from "vitest";
import table from "../../../../../../testdata/gift-changes.json";
import { applyGiftChange } from "./changes";
import type { BoardLists, GiftChange } from "./changes";

describe("a queued change to the gift board", () => {
  it.each(table.cases)("$name", (c) => {
    const board = c.board as unknown as BoardLists;
    const frozen = structuredClone(board);
    const after = applyGiftChange(board, c.change as GiftChange, c.now, c.today);
    expect(board).toEqual(frozen);
    if ("missing" in c) expect(after).toBeNull();
    else expect(after).toEqual(c.expect);
  });
});
