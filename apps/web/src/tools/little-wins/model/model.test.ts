import { beforeEach, describe, expect, it } from "vitest";
import cases from "../../../../../../testdata/wins-rules.json";
import { seededHash } from "../../../core/format/seededHash";
import { applyWinsChange } from "./changes";
import {
  cachedLayout,
  clearLayoutCache,
  jarInside,
  layoutCacheSize,
  layoutStars,
  starKind,
} from "./layout";
import {
  canAdd,
  cardTint,
  checkName,
  checkText,
  coverLines,
  defaultJarName,
  jarName,
  pickMemory,
  refusal,
  shownJar,
} from "./rules";
import type { WinsCollection, WinsJar } from "./types";

function must<T>(value: T | undefined): T {
  if (value === undefined) throw new Error("missing");
  return value;
}

const ids = (n: number, prefix = "note") =>
  Array.from({ length: n }, (_, i) => `${prefix}-${String(i).padStart(4, "0")}-7000-8000`);

function input(c: { in: string; times?: number; append?: string }) {
  return c.in.repeat(c.times ?? 1) + (c.append ?? "");
}

describe("the rules the service checks as well", () => {
  it("trims note texts to 1 to 500 characters", () => {
    for (const c of cases.text) {
      const result = checkText(input(c));
      if ("error" in c) expect(result, JSON.stringify(c)).toEqual({ ok: false, reason: c.error });
      else if ("out" in c) expect(result).toEqual({ ok: true, text: c.out });
      else expect(result.ok && [...result.text].length).toBe(c.out_length);
    }
  });

  it("trims jar names, empty meaning the default", () => {
    for (const c of cases.name) {
      const result = checkName(input(c));
      if ("error" in c) expect(result).toEqual({ ok: false, reason: c.error });
      else if ("out" in c) expect(result).toEqual({ ok: true, name: c.out });
      else expect(result.ok && [...(result.name ?? "")].length).toBe(c.out_length);
    }
  });

  it("refuses a new note for a full or closed jar", () => {
    for (const c of cases.refusal) {
      const jar = { count: c.count, completed_at: c.closed ? "2026-12-01T10:00:00.000Z" : null };
      expect(refusal(jar), JSON.stringify(c)).toBe(c.code);
      expect(canAdd(jar)).toBe(c.code === null);
    }
  });

  it("names a jar without a name by its number, two digits at least", () => {
    for (const c of cases.default_name) {
      expect(defaultJarName({ number: c.number })).toBe(c.name);
      expect(jarName({ number: c.number, name: "  " })).toBe(c.name);
    }
    expect(jarName({ number: 3, name: "Summer" })).toBe("Summer");
  });
});

describe("the seeded hash", () => {
  it.each([
    ["", 0, 0.6261],
    ["a", 11, 0.6029],
    ["Grüße 🌱", 3, 0.43],
  ])("hash(%j, %i) = %f", (text, seed, value) => {
    expect(seededHash(text, seed)).toBe(value);
  });
});

describe("the star layout", () => {
  beforeEach(() => clearLayoutCache());

  it("gives the same ids the same places and angles, and lays out only the first thirty", () => {
    const thirty = ids(30);
    const first = layoutStars(thirty);
    const again = layoutStars([...thirty]);
    expect(again.stars).toEqual(first.stars);
    expect(layoutStars([...thirty, "one-too-many"]).stars).toEqual(first.stars);
    expect(first.stars).toHaveLength(30);
    for (const star of first.stars) {
      expect(star.x).toBeGreaterThanOrEqual(jarInside.left + star.radius - 1e-9);
      expect(star.x).toBeLessThanOrEqual(jarInside.right - star.radius + 1e-9);
      expect(star.y).toBeLessThanOrEqual(jarInside.bottom - star.radius + 1e-9);
      expect(star.column).toBeGreaterThanOrEqual(0);
      expect(star.column).toBeLessThan(6);
    }
  });

  it("drops the newest star from the mouth and ends its fall where it rests", () => {
    const layout = layoutStars(ids(12));
    const last = must(layout.stars[11]);
    const start = must(layout.fall[0]?.find((p) => p.id === last.id));
    expect(start.y).toBe(jarInside.mouth - last.radius);
    const end = layout.fall.at(-1);
    expect(end).toEqual(layout.stars.map(({ id, x, y, angle }) => ({ id, x, y, angle })));
    expect(layout.fall.length).toBeGreaterThan(20);
    expect(layout.fall.length).toBeLessThanOrEqual(321);
    expect(layoutStars([]).stars).toEqual([]);
  });

  it("makes small stars more often among the first ten notes", () => {
    const many = ids(400, "kind");
    const share = (index: number) =>
      many.filter((id) => starKind(id, index) === 2).length / many.length;
    expect(share(0)).toBeGreaterThan(share(15));
    expect(share(15)).toBeGreaterThan(share(25));
    expect(share(0)).toBeGreaterThan(0.4);
  });

  it("keeps forty layouts and drops the oldest", () => {
    const first = cachedLayout(["only"]);
    expect(cachedLayout(["only"])).toBe(first);
    for (let i = 0; i < 40; i += 1) cachedLayout([`other-${i}`]);
    expect(layoutCacheSize()).toBe(40);
    expect(cachedLayout(["only"])).not.toBe(first);
  });
});

const jar = (n: number, patch: Partial<WinsJar> = {}): WinsJar => ({
  id: `jar-${n}`,
  number: n,
  name: null,
  count: 0,
  completed_at: null,
  updated_at: "2026-12-01T10:00:00.000Z",
  ...patch,
});

const collection = (patch: Partial<WinsCollection> = {}): WinsCollection => ({
  jars: [jar(1, { count: 1, completed_at: "2026-11-01T10:00:00.000Z" }), jar(2)],
  memories: [
    {
      id: "m1",
      jar_id: "jar-1",
      text: "First",
      created_at: "2026-10-01T10:00:00.000Z",
      updated_at: "2026-10-01T10:00:00.000Z",
    },
  ],
  current_jar_id: "jar-2",
  featured_jar_id: null,
  shelf: true,
  saved_id: null,
  ...patch,
});

describe("the jar shown and its cards", () => {
  it("shows the jar the address names, else the current one, else the last", () => {
    const wins = collection();
    expect(shownJar(wins, "jar-1")?.id).toBe("jar-1");
    expect(shownJar(wins, "elsewhere")?.id).toBe("jar-2");
    expect(shownJar({ ...wins, current_jar_id: null })?.id).toBe("jar-2");
    expect(shownJar({ jars: [], current_jar_id: null })).toBeUndefined();
  });

  it("tints cards by the hash of their id and covers them about as tall as their text", () => {
    const tints = new Set(ids(60).map(cardTint));
    expect(tints).toEqual(new Set(["light", "accent", "plain"]));
    expect(coverLines("")).toBe(3);
    expect(coverLines("x".repeat(48))).toBe(3);
    expect(coverLines("x".repeat(49))).toBe(4.5);
  });

  it("never draws the same memory twice in a row while there are two", () => {
    const pool = [{ id: "a" }, { id: "b" }, { id: "c" }];
    for (const r of [0, 0.34, 0.5, 0.99]) {
      expect(pickMemory(pool, "a", () => r)?.id).not.toBe("a");
    }
    expect(pickMemory([{ id: "a" }], "a")?.id).toBe("a");
    expect(pickMemory([], null)).toBeNull();
  });
});

describe("queued changes", () => {
  it("puts a queued note into the current jar and counts it towards thirty", () => {
    let wins = collection({ jars: [jar(1, { count: 29 })], current_jar_id: "jar-1" });
    wins = applyWinsChange(wins, { kind: "add", id: "n30", text: "Thirty", at: "t" });
    expect(must(wins.jars[0]).count).toBe(30);
    expect(wins.saved_id).toBe("n30");
    expect(wins.memories.at(-1)).toMatchObject({ id: "n30", jar_id: "jar-1" });
    expect(canAdd(must(wins.jars[0]))).toBe(false);
    // Without a jar there is nothing to put it in.
    const none = collection({ jars: [], current_jar_id: null });
    expect(applyWinsChange(none, { kind: "add", id: "x", text: "x", at: "t" })).toBe(none);
  });

  it("edits, deletes without going below zero, renames and features", () => {
    let wins = collection();
    wins = applyWinsChange(wins, { kind: "edit", id: "m1", text: "Retold", at: "t2" });
    expect(wins.memories[0]).toMatchObject({ text: "Retold", updated_at: "t2" });
    wins = applyWinsChange(wins, { kind: "delete", id: "m1" });
    expect(wins.memories).toEqual([]);
    expect(must(wins.jars[0]).count).toBe(0);
    expect(must(wins.jars[0]).completed_at).not.toBeNull();
    const zero = collection({ jars: [jar(1)], current_jar_id: "jar-1" });
    expect(must(applyWinsChange(zero, { kind: "delete", id: "m1" }).jars[0]).count).toBe(0);
    wins = applyWinsChange(wins, { kind: "jar", id: "jar-2", name: "Summer", featured: true });
    expect(must(wins.jars[1]).name).toBe("Summer");
    expect(wins.featured_jar_id).toBe("jar-2");
    wins = applyWinsChange(wins, { kind: "jar", id: "jar-2", name: null });
    expect(jarName(must(wins.jars[1]))).toBe("Jar No. 02");
  });
});
