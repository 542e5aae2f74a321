import { describe, expect, it } from "vitest";
import table from "../../../../../testdata/finance-money.json";
import {
  ceilRatio,
  compareNames,
  floorRatio,
  currencyOf,
  formatAmountInput,
  formatMoney,
  parseAmount,
  readAmountInput,
  roundRatio,
} from "./money";
import type { Currency, MoneyLanguage } from "./money";

describe("money", () => {
  it.each(table.parse)("reads $text", (c) => {
    const expected = "cents" in c ? { ok: true, cents: c.cents } : { ok: false, error: c.error };
    expect(parseAmount(c.text)).toEqual(expected);
  });

  it.each(table.read)("reads the field $text (zero allowed: $allowZero)", (c) => {
    const expected = "cents" in c ? { ok: true, cents: c.cents } : { ok: false, error: c.error };
    expect(readAmountInput(c.text, c.allowZero)).toEqual(expected);
  });

  it.each(table.format)("shows $cents $currency in $language", (c) => {
    const signed = "signed" in c ? c.signed : false;
    expect(formatMoney(c.cents, c.currency as Currency, c.language as MoneyLanguage, signed)).toBe(
      c.text,
    );
  });

  it.each(table.input)("writes $cents for a field in $language", (c) => {
    expect(formatAmountInput(c.cents, c.language as MoneyLanguage)).toBe(c.text);
  });

  it("refuses cents that are not a safe integer and reads unknown currencies as euros", () => {
    expect(() => formatMoney(1.5, "EUR", "en")).toThrow("cents must be a safe integer, got 1.5");
    expect(currencyOf("JPY")).toBe("EUR");
    expect(currencyOf("CHF")).toBe("CHF");
  });

  // Scaled cases form products beyond 2^53 that must still come out exact.
  it.each(table.roundRatio)("rounds $n × $scale / $d to $result", (c) => {
    const scale = "scale" in c ? c.scale : 1;
    expect(Object.is(roundRatio(c.n, c.d, scale), c.result)).toBe(true);
  });

  it.each(table.ceilRatio)("rounds $n × $scale / $d up to $result", (c) => {
    expect(ceilRatio(c.n, c.d, "scale" in c ? c.scale : 1)).toBe(c.result);
  });

  it.each(table.floorRatio)("rounds $n × $scale / $d down to $result", (c) => {
    expect(floorRatio(c.n, c.d, c.scale)).toBe(c.result);
  });

  it("refuses ratios of numbers that are not safe integers, and a zero denominator", () => {
    expect(() => roundRatio(0.5, 1)).toThrow("numerator must be a safe integer, got 0.5");
    expect(() => roundRatio(1, 2 ** 53)).toThrow("denominator must be a safe integer");
    expect(() => roundRatio(1, 0)).toThrow("denominator must not be 0");
    expect(() => ceilRatio(-1, 2)).toThrow("ceilRatio expects numerator ≥ 0 and denominator > 0");
    expect(() => ceilRatio(1, 0)).toThrow("ceilRatio expects");
    expect(() => floorRatio(-1, 2)).toThrow("floorRatio expects");
    expect(() => roundRatio(1, 2, 0.5)).toThrow("scale must be a safe integer, got 0.5");
  });

  it("shows zero without a sign, also a negative zero", () => {
    expect(formatMoney(-0, "EUR", "de", true)).toBe("0,00\u00a0€");
    expect(formatMoney(-0, "EUR", "en")).toBe("€0.00");
  });

  it("orders names ignoring case, then by code units", () => {
    const names = ["bread", "Apple", "apple", "Äpfel", null, "Bread"];
    expect([...names].sort(compareNames)).toEqual([
      null,
      "Apple",
      "apple",
      "Bread",
      "bread",
      "Äpfel",
    ]);
    expect(compareNames("Food", "Food")).toBe(0);
    expect(compareNames(undefined, "")).toBe(0);
  });
});
