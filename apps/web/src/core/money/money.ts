// Amounts of money as whole cents: reading what a person typed, and showing
// cents in a currency. Typed amounts read the same in both languages, so
// 24,99 and 24.99, 1.234,50 and 1,234.50 all work.

export type AmountError =
  "amount_required" | "amount_invalid" | "amount_too_many_decimals" | "amount_out_of_range";

export type AmountResult = { ok: true; cents: number } | { ok: false; error: AmountError };

export type Currency = "EUR" | "USD" | "GBP" | "CHF";
export type MoneyLanguage = "en" | "de";

export const maxCents = 999_999_999_999;
const maxIntegerDigits = 10;

const currencyMarks = /€|\$|£|chf|eur|usd|gbp/gi;
const blanksAndApostrophes = /[\s\u00a0\u202f\u2009'’]/g;

function fail(error: AmountError): AmountResult {
  return { ok: false, error };
}

// The text split on `mark` has at least two pieces; the first has 1 to 3
// digits and no leading zero; every further piece has exactly 3.
function isGrouped(text: string, mark: string): boolean {
  const pieces = text.split(mark);
  if (pieces.length < 2) return false;
  const [first, ...rest] = pieces;
  if (!/^[1-9]\d{0,2}$/.test(first ?? "")) return false;
  return rest.every((p) => /^\d{3}$/.test(p));
}

export function parseAmount(text: string): AmountResult {
  const bare = text.replace(currencyMarks, "").replace(blanksAndApostrophes, "");
  if (bare === "" || !/^[\d.,]+$/.test(bare)) return fail("amount_invalid");
  const lastDot = bare.lastIndexOf(".");
  const lastComma = bare.lastIndexOf(",");
  let integer: string;
  let fraction = "";
  if (lastDot >= 0 && lastComma >= 0) {
    const decimal = lastDot > lastComma ? "." : ",";
    const group = decimal === "." ? "," : ".";
    const at = Math.max(lastDot, lastComma);
    const head = bare.slice(0, at);
    if (head.includes(decimal) || !isGrouped(head, group)) return fail("amount_invalid");
    integer = head.split(group).join("");
    fraction = bare.slice(at + 1);
  } else if (lastDot >= 0 || lastComma >= 0) {
    const mark = lastDot >= 0 ? "." : ",";
    const pieces = bare.split(mark);
    if (pieces.length > 2 || isGrouped(bare, mark)) {
      if (!isGrouped(bare, mark)) return fail("amount_invalid");
      integer = pieces.join("");
    } else {
      integer = pieces[0] ?? "";
      fraction = pieces[1] ?? "";
      if (fraction === "") return fail("amount_invalid");
    }
  } else {
    integer = bare;
  }
  if (fraction.length > 2) return fail("amount_too_many_decimals");
  const digits = integer.replace(/^0+(?=\d)/, "");
  if (digits.length > maxIntegerDigits) return fail("amount_out_of_range");
  const cents = Number(digits === "" ? "0" : digits) * 100 + Number(fraction.padEnd(2, "0"));
  if (cents < 1 || cents > maxCents) return fail("amount_out_of_range");
  return { ok: true, cents };
}

const zeroAmount =
  /^\s*(€|\$|£|chf|eur|usd|gbp)?\s*0+\s*([.,]\s*0{0,2})?\s*(€|\$|£|chf|eur|usd|gbp)?\s*$/i;

export function readAmountInput(text: string, allowZero: boolean): AmountResult {
  if (text.trim() === "") return fail("amount_required");
  if (allowZero && zeroAmount.test(text)) return { ok: true, cents: 0 };
  return parseAmount(text);
}

const symbols: Record<Currency, string> = { EUR: "€", USD: "$", GBP: "£", CHF: "CHF" };

function split(cents: number): { whole: string; frac: string } {
  if (!Number.isSafeInteger(cents)) {
    throw new Error(`cents must be a safe integer, got ${String(cents)}`);
  }
  const abs = Math.abs(cents);
  return {
    whole: String(Math.floor(abs / 100)),
    frac: String(abs % 100).padStart(2, "0"),
  };
}

function group(whole: string, mark: string): string {
  return whole.replace(/\B(?=(\d{3})+(?!\d))/g, mark);
}

export function formatMoney(
  cents: number,
  currency: Currency,
  language: MoneyLanguage,
  signed = false,
): string {
  const { whole, frac } = split(cents);
  const sign = cents < 0 ? "\u2212" : signed && cents > 0 ? "+" : "";
  const symbol = symbols[currency];
  if (language === "de") return `${sign}${group(whole, ".")},${frac}\u00a0${symbol}`;
  const gap = symbol.length > 1 ? "\u00a0" : "";
  return `${sign}${symbol}${gap}${group(whole, ",")}.${frac}`;
}

// Plain text for an amount field: no grouping, no sign.
export function formatAmountInput(cents: number, language: MoneyLanguage): string {
  const { whole, frac } = split(cents);
  return `${whole}${language === "de" ? "," : "."}${frac}`;
}

// "de" when the account language begins with "de", else "en".
export function moneyLanguage(language: string | null | undefined): MoneyLanguage {
  return language?.toLowerCase().startsWith("de") ? "de" : "en";
}

// Anything but the four known codes reads as EUR.
export function currencyOf(code: unknown): Currency {
  return code === "USD" || code === "GBP" || code === "CHF" ? code : "EUR";
}

function safeInteger(name: string, value: number): bigint {
  if (!Number.isSafeInteger(value)) {
    throw new Error(`${name} must be a safe integer, got ${String(value)}`);
  }
  return BigInt(value);
}

// n × scale / d rounded half away from zero, exactly. The product is formed
// here in big integers: a percent of a month's spending (spent × 100) may pass
// 2^53 while both factors are safe, and floating point would land on the wrong
// integer. Never answers −0.
export function roundRatio(numerator: number, denominator: number, scale = 1): number {
  const n = safeInteger("numerator", numerator) * safeInteger("scale", scale);
  const d = safeInteger("denominator", denominator);
  if (d === 0n) throw new Error("denominator must not be 0");
  const a = n < 0n ? -n : n;
  const b = d < 0n ? -d : d;
  const q = (2n * a + b) / (2n * b);
  return q === 0n ? 0 : Number(n < 0n !== d < 0n ? -q : q);
}

// n × scale / d rounded up, for n ≥ 0, scale ≥ 0 and d > 0.
export function ceilRatio(numerator: number, denominator: number, scale = 1): number {
  const n = safeInteger("numerator", numerator) * safeInteger("scale", scale);
  const d = safeInteger("denominator", denominator);
  if (n < 0n || d <= 0n) {
    throw new Error("ceilRatio expects numerator ≥ 0 and denominator > 0");
  }
  return Number((n + d - 1n) / d);
}

// n × scale / d rounded down, for n ≥ 0, scale ≥ 0 and d > 0.
export function floorRatio(numerator: number, denominator: number, scale = 1): number {
  const n = safeInteger("numerator", numerator) * safeInteger("scale", scale);
  const d = safeInteger("denominator", denominator);
  if (n < 0n || d <= 0n) {
    throw new Error("floorRatio expects numerator ≥ 0 and denominator > 0");
  }
  return Number(n / d);
}

// Orders names ignoring letter case; names equal but for case order by code
// units, so the order never depends on which came first.
export function compareNames(a: string | null | undefined, b: string | null | undefined): number {
  const x = a ?? "";
  const y = b ?? "";
  const lx = x.toLowerCase();
  const ly = y.toLowerCase();
  if (lx !== ly) return lx < ly ? -1 : 1;
  return x === y ? 0 : x < y ? -1 : 1;
}
