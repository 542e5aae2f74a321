import { describe, expect, it } from "vitest";
import table from "../../../../../testdata/feed-tables.json";
import { toolDeclarations as tools } from "../../tools";
import { feedTableNames } from "./feedTables";

describe("the change feed's tables", () => {
  it("are merged for every table the service sends or will send, each in one way", () => {
    const names = feedTableNames();
    expect(new Set(names).size).toBe(names.length);
    expect([...names].sort()).toEqual([...table.sent, ...table.not_sent_yet].sort());
  });

  it("touch only queries under the declaring tool's own root", () => {
    for (const tool of tools) {
      for (const entry of tool.feed) {
        for (const key of entry.queryKeys) expect(key[0], entry.table).toBe(tool.queryRoot);
      }
    }
  });
});
