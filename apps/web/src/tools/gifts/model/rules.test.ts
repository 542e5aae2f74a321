import { describe, expect, it } from "vitest";
import birthdays from "../../../../../../testdata/gift-birthdays.json";
import {
  amountEditText,
  bookingDescription,
  budgetCardOccasion,
  canBook,
  comingUp,
  isShopLink,
  nextBirthday,
  occasionBudget,
  personHistory,
  progress,
  readBirthday,
  readPrice,
  ring,
  ringCentre,
  ringSegments,
  sortGifts,
  statusCounts,
} from "./rules";
import { gift, occasion, person } from "./fixtures";

const today = "2026-12-13";

describe("birthdays", () => {
  it.each(birthdays.cases)("$name", (c) => {
    const [day, month, year] = c.birth;
    const p = person("p", {
      birth_day: day ?? null,
      birth_month: month ?? null,
      birth_year: year ?? null,
    });
    const next = nextBirthday(p, c.today);
    expect(next).toEqual(c.next && { date: c.next.date, inDays: c.next.in_days, age: c.next.age });
    const listed = comingUp({ people: [p], occasions: [], gifts: [] }, c.today);
    expect(listed.length > 0).toBe(c.comes_up);
  });
});

describe("coming up", () => {
  it("lists birthdays and dated occasions nearest first, birthdays first on a day", () => {
    const board = {
      people: [
        person("later", { birth_day: 24, birth_month: 12 }),
        person("soon", { birth_day: 20, birth_month: 12 }),
        person("also-24th", { birth_day: 24, birth_month: 12 }),
        person("far", { birth_day: 1, birth_month: 6 }),
      ],
      occasions: [
        occasion("christmas", { date: "2026-12-24" }),
        occasion("past", { date: "2026-12-01" }),
        occasion("undated"),
        occasion("today", { date: today }),
        occasion("beyond", { date: "2027-02-12" }),
      ],
      gifts: [
        gift("a", { person_id: "later" }),
        gift("b", { person_id: "later", status: "given" }),
        gift("c", { occasion_id: "christmas", status: "wrapped" }),
      ],
    };
    const list = comingUp(board, today);
    expect(list.map((e) => [e.kind, e.id, e.inDays, e.open])).toEqual([
      ["occasion", "today", 0, 0],
      ["birthday", "soon", 7, 0],
      ["birthday", "later", 11, 1],
      ["birthday", "also-24th", 11, 0],
      ["occasion", "christmas", 11, 1],
    ]);
  });
});

describe("progress and counts", () => {
  const gifts = [
    gift("a", { person_id: "p", status: "idea" }),
    gift("b", { person_id: "p", status: "bought" }),
    gift("c", { person_id: "q", status: "given" }),
    gift("d", { status: "wrapped" }),
    gift("e", { status: "idea" }),
  ];
  it("counts only gifts for someone as taken care of once past the idea", () => {
    expect(progress(gifts)).toEqual({ done: 2, total: 3 });
    expect(progress([gift("x")])).toEqual({ done: 0, total: 0 });
  });
  it("counts each status", () => {
    expect(statusCounts(gifts)).toEqual({ idea: 2, bought: 1, wrapped: 1, given: 1 });
  });
});

describe("an occasion's budget and its ring", () => {
  const gifts = [
    gift("a", { occasion_id: "o", status: "bought", price_cents: 3000 }),
    gift("b", { occasion_id: "o", status: "given", price_cents: 1000 }),
    gift("c", { occasion_id: "o", status: "idea", price_cents: 2000 }),
    gift("d", { occasion_id: "o", status: "idea" }),
    gift("e", { occasion_id: "other", status: "bought", price_cents: 9999 }),
  ];
  const circumference = 2 * Math.PI * ring.radius;

  it("sums what is spent and what is planned", () => {
    expect(occasionBudget(occasion("o", { budget_cents: 10000 }), gifts)).toEqual({
      budget: 10000,
      spent: 4000,
      planned: 2000,
    });
  });

  it.each([
    {
      name: "no budget shows the total",
      budget: { budget: null, spent: 4000, planned: 2000 },
      keys: ["spent", "planned"],
      centre: { label: "total", cents: 6000 },
    },
    {
      name: "a budget below spent and planned leaves nothing",
      budget: { budget: 5000, spent: 4000, planned: 2000 },
      keys: ["spent", "planned"],
      centre: { label: "left", cents: 0 },
    },
    {
      name: "a budget with room left",
      budget: { budget: 10000, spent: 4000, planned: 2000 },
      keys: ["spent", "planned", "left"],
      centre: { label: "left", cents: 4000 },
    },
    {
      name: "nothing at all draws nothing",
      budget: { budget: null, spent: 0, planned: 0 },
      keys: [],
      centre: { label: "total", cents: 0 },
    },
  ])("$name", (c) => {
    const segments = ringSegments(c.budget);
    expect(segments.map((s) => s.key)).toEqual(c.keys);
    expect(ringCentre(c.budget)).toEqual(c.centre);
    const sum = segments.reduce((s, p) => s + p.value, 0);
    let start = 0;
    for (const s of segments) {
      const share = (s.value / sum) * circumference;
      expect(s.start).toBeCloseTo(start);
      expect(s.length).toBeCloseTo(share - ring.gap);
      start += share;
    }
  });

  it("draws a single part whole, and a tiny part never below its least length", () => {
    const [whole] = ringSegments({ budget: null, spent: 500, planned: 0 });
    expect(whole?.length).toBeCloseTo(circumference);
    const tiny = ringSegments({ budget: null, spent: 1_000_000, planned: 1 });
    expect(tiny[1]?.length).toBe(ring.minLength);
  });

  it("starts the budget card on the first coming occasion with a budget", () => {
    const occasions = [
      occasion("undated", { budget_cents: 100 }),
      occasion("past", { date: "2026-11-01", budget_cents: 100 }),
      occasion("next-no-budget", { date: "2026-12-20" }),
      occasion("later-budget", { date: "2027-03-01", budget_cents: 100 }),
    ];
    expect(budgetCardOccasion(occasions, today)?.id).toBe("later-budget");
    expect(budgetCardOccasion(occasions.slice(0, 3), today)?.id).toBe("next-no-budget");
    expect(budgetCardOccasion(occasions.slice(0, 2), today)?.id).toBe("past");
    expect(budgetCardOccasion([], today)).toBeNull();
  });
});

describe("gift order", () => {
  it("goes by status, then position, then creation time", () => {
    const sorted = sortGifts([
      gift("given", { status: "given" }),
      gift("idea-2", { position: 2 }),
      gift("idea-1-late", { position: 1, created_at: "2026-12-02T00:00:00.000Z" }),
      gift("idea-1-early", { position: 1, created_at: "2026-12-01T00:00:00.000Z" }),
      gift("bought", { status: "bought", position: 0 }),
    ]);
    expect(sorted.map((g) => g.id)).toEqual([
      "idea-1-early",
      "idea-1-late",
      "idea-2",
      "bought",
      "given",
    ]);
  });

  it("lists a person's history newest given first", () => {
    const history = personHistory(
      [
        gift("old", { person_id: "p", status: "given", given_on: "2025-12-24" }),
        gift("new", { person_id: "p", status: "given", given_on: "2026-06-01" }),
        gift("open", { person_id: "p", status: "bought" }),
        gift("other", { person_id: "q", status: "given", given_on: "2026-07-01" }),
      ],
      "p",
    );
    expect(history.map((g) => g.id)).toEqual(["new", "old"]);
  });
});

describe("the fields of the dialogs", () => {
  it.each([
    ["", "", "", { ok: true, birth_day: null, birth_month: null, birth_year: null }],
    ["3", "7", "", { ok: true, birth_day: 3, birth_month: 7, birth_year: null }],
    [" 29 ", "02", "1990", { ok: true, birth_day: 29, birth_month: 2, birth_year: 1990 }],
    ["31", "4", "", { ok: true, birth_day: 31, birth_month: 4, birth_year: null }],
    ["3", "", "", { ok: false }],
    ["", "", "1990", { ok: false }],
    ["32", "1", "", { ok: false }],
    ["0", "1", "", { ok: false }],
    ["1", "13", "", { ok: false }],
    ["1", "1", "90", { ok: false }],
    ["1", "1", "0990", { ok: false }],
    ["1.5", "1", "", { ok: false }],
  ])("birthday %j %j %j", (day, month, year, expected) => {
    expect(readBirthday(day, month, year)).toEqual(expected);
  });

  it.each([
    ["https://shop.example/tea", true],
    ["HTTP://shop.example", true],
    ["https://", false],
    ["ftp://shop.example", false],
    ["https://shop.example/a b", false],
    ["shop.example", false],
    [`https://s.example/${"a".repeat(482)}`, true],
    [`https://s.example/${"a".repeat(483)}`, false],
  ])("shop link %s", (link, ok) => {
    expect(isShopLink(link)).toBe(ok);
  });

  it.each([
    ["24,90", { ok: true, cents: 2490 }],
    ["24.90", { ok: true, cents: 2490 }],
    ["", { ok: true, cents: null }],
    ["  ", { ok: true, cents: null }],
    ["24.9.0", { ok: false }],
    ["abc", { ok: false }],
  ])("price %j", (text, expected) => {
    expect(readPrice(text)).toEqual(expected);
  });

  it.each([
    [2490, "en", "24.90"],
    [2500, "en", "25"],
    [2490, "de", "24,90"],
    [123400, "de", "1234"],
    [5, "en", "0.05"],
    [null, "en", ""],
  ] as const)("edit text of %j in %s", (cents, language, text) => {
    expect(amountEditText(cents, language)).toBe(text);
  });
});

describe("booking a gift", () => {
  const phrase = (g: string, p: string) => `Gift: ${g} for ${p}`;
  it("describes the expense and cuts it to 180 characters", () => {
    expect(bookingDescription("Tea set", "Ada", phrase)).toBe("Gift: Tea set for Ada");
    expect(bookingDescription("Tea set", null, phrase)).toBe("Tea set");
    const long = bookingDescription("🎁".repeat(200), "Ada", phrase);
    expect(Array.from(long)).toHaveLength(180);
    expect(long.startsWith("Gift: 🎁")).toBe(true);
  });

  it.each([
    [{ status: "bought", price_cents: 100, booked_at: null }, true],
    [{ status: "given", price_cents: 100, booked_at: null }, true],
    [{ status: "idea", price_cents: 100, booked_at: null }, false],
    [{ status: "bought", price_cents: null, booked_at: null }, false],
    [{ status: "bought", price_cents: 100, booked_at: "2026-12-01T00:00:00.000Z" }, false],
  ] as const)("is offered for %j: %s", (g, offered) => {
    expect(canBook(g)).toBe(offered);
  });
});
