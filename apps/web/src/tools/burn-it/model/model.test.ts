import { describe, expect, it } from "vitest";
import cases from "../../../../../../testdata/wins-rules.json";
import { burnField, cellLook, front, paintFrame, reducedBurnMs, burnMs } from "./field";
import { fill, holdMs, idleHold, press, release, tick } from "./hold";
import { ashHeight, burnt, isFull, scattered } from "./urn";
import type { Urn } from "./urn";
import { speckOpacity, windMs, windOver, windStep, type Speck } from "./wind";
import { roundWords } from "./words";

const urn = (u: {
  released: number;
  in_urn: number;
  capacity: number;
  scattered: number;
}): Urn => ({
  ...u,
  last_released_at: null,
  last_scattered_at: null,
});

describe("the urn", () => {
  it("fills to its capacity while the count of things let go keeps growing", () => {
    for (const c of cases.urn) {
      const before = urn(c.before);
      const after = c.op === "burn" ? burnt(before, "t") : scattered(before, "t");
      expect(after, JSON.stringify(c)).toMatchObject(c.after);
    }
    expect(
      burnt(urn({ released: 0, in_urn: 0, capacity: 30, scattered: 0 }), "t").last_released_at,
    ).toBe("t");
    const missing = {
      released: 0,
      in_urn: 29,
      scattered: 0,
      last_released_at: null,
      last_scattered_at: null,
    };
    expect(isFull(burnt(missing, "t"))).toBe(true);
    expect(ashHeight({ ...missing, in_urn: 15 })).toBe(15);
  });
});

describe("the hold button", () => {
  // Drives the rule the way the button's frame loop does, one tick every 16 ms.
  function hold(
    ms: number,
    extra: (t: number, s: typeof idleHold) => typeof idleHold = (_, s) => s,
  ) {
    let state = press(idleHold, 0, true);
    let fired = 0;
    for (let t = 0; t <= ms; t += 16) {
      state = extra(t, state);
      const next = tick(state, t);
      state = next.state;
      if (next.fire) fired += 1;
    }
    return { state, fired };
  }

  it("does nothing when let go at 1.7 s and fires once when held to the end", () => {
    const early = hold(1700);
    expect(early.fired).toBe(0);
    expect(fill(early.state, 1700)).toBeCloseTo(1700 / holdMs);
    expect(fill(release(), 1700)).toBe(0);
    expect(hold(holdMs + 500).fired).toBe(1);
  });

  it("ignores key repeat and a disabled button", () => {
    const repeated = hold(holdMs + 100, (t, s) => (t === 800 ? press(s, t, true, true) : s));
    expect(repeated.fired).toBe(1);
    const again = hold(holdMs + 100, (t, s) => (t === 800 ? press(s, t, true) : s));
    expect(again.fired).toBe(1);
    expect(press(idleHold, 0, false)).toBe(idleHold);
  });
});

describe("the kind words", () => {
  it("move one on with every round", () => {
    expect(roundWords({ before: 7, after: 4 }, 0)).toEqual({ before: 7, after: 4 });
    expect(roundWords({ before: 7, after: 4 }, 1)).toEqual({ before: 0, after: 0 });
    expect(roundWords({ before: 2, after: 1 }, 10)).toEqual({ before: 4, after: 1 });
  });
});

describe("the burn field", () => {
  const seeded = () => {
    let s = 1;
    return () => (s = (s * 16807) % 2147483647) / 2147483647;
  };

  it("burns from the bottom-left corner to the top-right one", () => {
    const field = burnField(520, 720, seeded());
    expect(field.width).toBe(260);
    expect(field.height).toBe(360);
    expect(burnField(520, 20).height).toBe(24);
    const at = (x: number, y: number) => field.values[y * field.width + x] ?? NaN;
    expect(at(0, field.height - 1)).toBeLessThan(at(field.width - 1, 0));
  });

  it("shows the whole sheet before the front and nothing after it", () => {
    expect(front(0)).toBeCloseTo(-0.06);
    expect(front(burnMs)).toBeCloseTo(1.06);
    expect(cellLook(0.5, 0.2)).toMatchObject({ visible: 1, glow: 0 });
    expect(cellLook(0.5, 0.6).visible).toBe(0);
    expect(cellLook(0.216, 0.2).glow).toBeCloseTo(1);
    const field = burnField(260, 360, seeded());
    const pixels = new Uint8ClampedArray(field.values.length * 4);
    paintFrame(field, front(burnMs), [250, 246, 238], pixels);
    expect(pixels.filter((_, i) => i % 4 === 3).every((a) => a === 0)).toBe(true);
    expect(reducedBurnMs).toBe(1800);
  });
});

describe("the wind", () => {
  it("blows specks from the mouth for 65 % of its time, never more than 140, and passes", () => {
    const specks: Speck[] = [];
    let elapsed = 0;
    let most = 0;
    let lastBorn = 0;
    while (!windOver(elapsed, specks) && elapsed < 20_000) {
      const before = specks.length;
      windStep(specks, elapsed, 1 / 60, 200, 260, () => 0.5);
      if (specks.length > before) lastBorn = elapsed;
      most = Math.max(most, specks.length);
      for (const speck of specks) {
        const opacity = speckOpacity(speck);
        if (opacity < 0 || opacity > 0.7) throw new Error(`opacity ${opacity}`);
      }
      elapsed += 1000 / 60;
    }
    expect(most).toBe(140);
    expect(lastBorn).toBeLessThan(0.65 * windMs);
    expect(elapsed).toBeGreaterThanOrEqual(windMs);
    expect(elapsed).toBeLessThan(windMs + 3500);
    // A speck rises and is carried off to the right.
    const one: Speck[] = [];
    windStep(one, 0, 0, 200, 260, () => 0);
    const start = { ...(one[0] as Speck) };
    windStep(one, 5000, 0.5, 200, 260, () => 0);
    expect((one[0] as Speck).x).toBeGreaterThan(start.x);
    expect((one[0] as Speck).y).toBeLessThan(start.y);
  });
});
