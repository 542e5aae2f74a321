import { describe, expect, it } from "vitest";
import { habitSearch } from "../tools/habit-tracker/tool";
import { giftsSearch } from "../tools/gifts/tool";
import { plannerSearch, transactionsSearch } from "../tools/budget-planner/model/period";
import { winsSearch } from "../tools/little-wins/search";
import { loginSearch, parseSearchText, privacySearch, resetSearch, verifySearch } from "./search";
import type { RawSearch } from "./search";

const upperUuid = "0190F2A4-8B3C-7D2E-9F10-ABCDEF012345";

describe("search keys", () => {
  it.each<[string, (raw: RawSearch) => unknown, RawSearch, unknown]>([
    [
      "login keeps a redirect and a reason",
      loginSearch,
      { redirect: "/support", reason: "reset", x: "1" },
      { redirect: "/support", reason: "reset" },
    ],
    [
      "login drops an unknown reason and an empty redirect",
      loginSearch,
      { redirect: "", reason: "bye" },
      {},
    ],
    ["login drops a redirect over 2048", loginSearch, { redirect: `/${"a".repeat(2048)}` }, {}],
    [
      "reset limits token and email",
      resetSearch,
      { token: "t".repeat(513), email: "a@b.c" },
      { email: "a@b.c" },
    ],
    [
      "reset keeps a 512 token",
      resetSearch,
      { token: "t".repeat(512) },
      { token: "t".repeat(512) },
    ],
    [
      "verify keeps a known status",
      verifySearch,
      { status: "email-change-taken" },
      { status: "email-change-taken" },
    ],
    ["verify drops others", verifySearch, { status: "1" }, {}],
    [
      "privacy lower-cases a UUID",
      privacySearch,
      { export: upperUuid },
      { export: upperUuid.toLowerCase() },
    ],
    ["privacy drops a non-UUID", privacySearch, { export: "not-a-uuid" }, {}],
    [
      "planner drops month and keeps m",
      plannerSearch,
      { p: "month", m: "2026-05" },
      { m: "2026-05" },
    ],
    ["planner 6m drops m", plannerSearch, { p: "6m", m: "2026-05" }, { p: "6m" }],
    ["planner checks the month", plannerSearch, { m: "2026-13" }, {}],
    [
      "planner custom keeps dates, not a day the month lacks",
      plannerSearch,
      { p: "custom", from: "2026-01-01", to: "2026-02-31", m: "2026-01" },
      { p: "custom", from: "2026-01-01" },
    ],
    [
      "planner dates only with custom",
      plannerSearch,
      { p: "year", from: "2026-01-01" },
      { p: "year" },
    ],
    [
      "transactions keys",
      transactionsSearch,
      { q: "rent", kind: "all", category: "none" },
      { q: "rent", category: "none" },
    ],
    [
      "transactions drop a long query and bad id",
      transactionsSearch,
      { q: "q".repeat(121), kind: "debt_payment", category: "xyz" },
      { kind: "debt_payment" },
    ],
    [
      "transactions keep a category id",
      transactionsSearch,
      { category: upperUuid },
      { category: upperUuid },
    ],
    [
      "habits",
      habitSearch,
      { view: "weekly-monthly", show: "waiting" },
      { view: "weekly-monthly", show: "waiting" },
    ],
    ["habits drop others", habitSearch, { view: "daily", show: "all" }, {}],
    ["wins jar at most 64", winsSearch, { jar: "j".repeat(65) }, {}],
    ["gifts tab", giftsSearch, { tab: "ideas" }, { tab: "ideas" }],
  ])("%s", (_name, validate, raw, expected) => {
    expect(validate(raw)).toEqual(expected);
  });

  it("reads every value as text", () => {
    expect(parseSearchText("?m=2026-05&jar=123&jar=9&x=%7B%7D")).toEqual({
      m: "2026-05",
      jar: "123",
      x: "{}",
    });
  });
});
