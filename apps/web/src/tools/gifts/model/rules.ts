// What the gift list shows, worked out from the board: birthdays, what comes
// up, how far the gifts are taken care of, an occasion's budget and its ring.
import { formatAmountInput, parseAmount } from "../../../core/money/money";
import type { MoneyLanguage } from "../../../core/money/money";
import {
  composeLocalDate,
  daysBetween,
  daysInMonthOf,
  parseLocalDate,
} from "../../../core/time/localDate";
import { giftStatuses } from "./types";
import type { Gift, GiftOccasion, GiftPerson, GiftStatus } from "./types";

export const comingUpDays = 60;
const birthdayScanYears = 5;

export interface NextBirthday {
  date: string;
  inDays: number;
  age: number | null;
}

type Birthday = Pick<GiftPerson, "birth_day" | "birth_month" | "birth_year">;

// The first birthday on or after today within this year and the next four;
// a day the year does not have (29 February outside leap years, 31 April)
// is skipped.
export function nextBirthday(person: Birthday, today: string): NextBirthday | null {
  const { birth_day: day, birth_month: month, birth_year: born } = person;
  if (day === null || month === null) return null;
  const { year } = parseLocalDate(today);
  for (let y = year; y < year + birthdayScanYears; y++) {
    if (month < 1 || month > 12 || day < 1 || day > daysInMonthOf(y, month)) continue;
    const date = composeLocalDate(y, month, day);
    if (date < today) continue;
    return { date, inDays: daysBetween(today, date), age: born === null ? null : y - born };
  }
  return null;
}

export interface ComingUp {
  kind: "birthday" | "occasion";
  id: string;
  name: string;
  date: string;
  inDays: number;
  // Gifts for them not given yet.
  open: number;
  age: number | null;
}

function openGifts(gifts: readonly Gift[], key: "person_id" | "occasion_id", id: string): number {
  return gifts.filter((g) => g[key] === id && g.status !== "given").length;
}

// Birthdays and dated occasions from today to `horizon` days ahead, nearest
// first; on one day birthdays come before occasions, each in list order.
export function comingUp(
  board: {
    people: readonly GiftPerson[];
    occasions: readonly GiftOccasion[];
    gifts: readonly Gift[];
  },
  today: string,
  horizon = comingUpDays,
): ComingUp[] {
  const out: ComingUp[] = [];
  for (const p of board.people) {
    const next = nextBirthday(p, today);
    if (!next || next.inDays > horizon) continue;
    out.push({
      kind: "birthday",
      id: p.id,
      name: p.name,
      date: next.date,
      inDays: next.inDays,
      open: openGifts(board.gifts, "person_id", p.id),
      age: next.age,
    });
  }
  for (const o of board.occasions) {
    if (o.date === null || o.date < today) continue;
    const inDays = daysBetween(today, o.date);
    if (inDays > horizon) continue;
    out.push({
      kind: "occasion",
      id: o.id,
      name: o.name,
      date: o.date,
      inDays,
      open: openGifts(board.gifts, "occasion_id", o.id),
      age: null,
    });
  }
  // A stable sort keeps list order within a kind.
  return out.sort(
    (a, b) => a.inDays - b.inDays || Number(a.kind === "occasion") - Number(b.kind === "occasion"),
  );
}

// Over the gifts that have a person: how many there are and how many are past
// the idea.
export function progress(gifts: readonly Gift[]): { done: number; total: number } {
  const forSomeone = gifts.filter((g) => g.person_id !== null);
  return {
    total: forSomeone.length,
    done: forSomeone.filter((g) => g.status !== "idea").length,
  };
}

export function statusCounts(gifts: readonly Gift[]): Record<GiftStatus, number> {
  const counts: Record<GiftStatus, number> = { idea: 0, bought: 0, wrapped: 0, given: 0 };
  for (const g of gifts) counts[g.status] += 1;
  return counts;
}

export interface OccasionBudget {
  budget: number | null;
  spent: number;
  planned: number;
}

// Spent: the prices of the occasion's gifts past the idea; planned: the
// prices of its ideas. A gift without a price counts 0.
export function occasionBudget(occasion: GiftOccasion, gifts: readonly Gift[]): OccasionBudget {
  let spent = 0;
  let planned = 0;
  for (const g of gifts) {
    if (g.occasion_id !== occasion.id) continue;
    if (g.status === "idea") planned += g.price_cents ?? 0;
    else spent += g.price_cents ?? 0;
  }
  return { budget: occasion.budget_cents, spent, planned };
}

// Every list of gifts: by status, then position, then creation time as text.
export function sortGifts<G extends Pick<Gift, "status" | "position" | "created_at">>(
  gifts: readonly G[],
): G[] {
  const rank = (s: GiftStatus) => giftStatuses.indexOf(s);
  return [...gifts].sort(
    (a, b) =>
      rank(a.status) - rank(b.status) ||
      a.position - b.position ||
      (a.created_at < b.created_at ? -1 : a.created_at > b.created_at ? 1 : 0),
  );
}

export type RingPartKey = "spent" | "planned" | "left";

export interface RingSegment {
  key: RingPartKey;
  value: number;
  // Length of the drawn arc and where it starts, clockwise from the top,
  // both along the circumference.
  length: number;
  start: number;
}

export const ring = { radius: 72, track: 24, gap: 2.2, minLength: 0.001 } as const;

export function ringParts(b: OccasionBudget): { key: RingPartKey; value: number }[] {
  const parts: { key: RingPartKey; value: number }[] = [
    { key: "spent", value: b.spent },
    { key: "planned", value: b.planned },
  ];
  if (b.budget !== null) {
    parts.push({ key: "left", value: Math.max(0, b.budget - b.spent - b.planned) });
  }
  return parts;
}

// Each part above 0 takes its share of the circle; with more than one, each
// arc is shortened to leave a gap.
export function ringSegments(b: OccasionBudget): RingSegment[] {
  const parts = ringParts(b).filter((p) => p.value > 0);
  const sum = parts.reduce((s, p) => s + p.value, 0);
  if (sum === 0) return [];
  const circumference = 2 * Math.PI * ring.radius;
  const gap = parts.length > 1 ? ring.gap : 0;
  let start = 0;
  return parts.map((p) => {
    const share = (p.value / sum) * circumference;
    const segment = { ...p, length: Math.max(ring.minLength, share - gap), start };
    start += share;
    return segment;
  });
}

// The ring's centre without a pointed-at part: what is left of a budget, or
// the sum without one.
export function ringCentre(b: OccasionBudget): { label: "left" | "total"; cents: number } {
  if (b.budget === null) return { label: "total", cents: b.spent + b.planned };
  return { label: "left", cents: Math.max(0, b.budget - b.spent - b.planned) };
}

// Occasions from today on first, then past ones, then undated ones, each by
// date.
export function occasionOrder(occasions: readonly GiftOccasion[], today: string): GiftOccasion[] {
  const group = (o: GiftOccasion) => (o.date === null ? 2 : o.date >= today ? 0 : 1);
  return [...occasions].sort(
    (a, b) => group(a) - group(b) || (a.date ?? "").localeCompare(b.date ?? ""),
  );
}

// The budget card starts on the first coming occasion with a budget, else
// the first of the order.
export function budgetCardOccasion(
  occasions: readonly GiftOccasion[],
  today: string,
): GiftOccasion | null {
  const ordered = occasionOrder(occasions, today);
  return (
    ordered.find((o) => o.budget_cents !== null && o.date !== null && o.date >= today) ??
    ordered[0] ??
    null
  );
}

export type BirthdayFields =
  | {
      ok: true;
      birth_day: number | null;
      birth_month: number | null;
      birth_year: number | null;
    }
  | { ok: false };

// The three birthday fields: all empty, or a day 1–31 and a month 1–12 with
// the year empty or four digits.
export function readBirthday(day: string, month: string, year: string): BirthdayFields {
  const [d, m, y] = [day.trim(), month.trim(), year.trim()];
  if (d === "" && m === "" && y === "") {
    return { ok: true, birth_day: null, birth_month: null, birth_year: null };
  }
  if (!/^\d{1,2}$/.test(d) || !/^\d{1,2}$/.test(m) || !/^(\d{4})?$/.test(y)) return { ok: false };
  const [dn, mn] = [Number(d), Number(m)];
  if (dn < 1 || dn > 31 || mn < 1 || mn > 12 || (y !== "" && Number(y) < 1000)) {
    return { ok: false };
  }
  return { ok: true, birth_day: dn, birth_month: mn, birth_year: y === "" ? null : Number(y) };
}

export const linkLimit = 500;

export function isShopLink(text: string): boolean {
  return text.length <= linkLimit && /^https?:\/\/\S+$/i.test(text);
}

// A price or budget field: empty is none; anything else must read as an
// amount.
export function readPrice(text: string): { ok: true; cents: number | null } | { ok: false } {
  if (text.trim() === "") return { ok: true, cents: null };
  const read = parseAmount(text);
  return read.ok ? { ok: true, cents: read.cents } : { ok: false };
}

// An amount in an edit field: two decimals, without a trailing zero pair.
export function amountEditText(cents: number | null, language: MoneyLanguage): string {
  if (cents === null) return "";
  return formatAmountInput(cents, language).replace(/[.,]00$/, "");
}

export const bookingDescriptionLimit = 180;

// The expense's description, cut to what a transaction holds.
export function bookingDescription(
  title: string,
  person: string | null,
  phrase: (gift: string, person: string) => string,
): string {
  const text = person === null ? title : phrase(title, person);
  return Array.from(text).slice(0, bookingDescriptionLimit).join("");
}

// Offered only for a priced gift past the idea that is not booked yet.
export function canBook(gift: Pick<Gift, "status" | "price_cents" | "booked_at">): boolean {
  return gift.status !== "idea" && gift.price_cents !== null && gift.booked_at === null;
}

// The gifts of a person not given yet; the history is the given ones, newest
// first.
export function personGifts(gifts: readonly Gift[], personId: string): Gift[] {
  return sortGifts(gifts.filter((g) => g.person_id === personId && g.status !== "given"));
}

export function personHistory(gifts: readonly Gift[], personId: string): Gift[] {
  return gifts
    .filter((g) => g.person_id === personId && g.status === "given")
    .sort((a, b) => (b.given_on ?? "").localeCompare(a.given_on ?? ""));
}

// The dashboard's coming-up widget: three entries at the small size, else six.
export function upcomingWidgetEntries(entries: readonly ComingUp[], small: boolean): ComingUp[] {
  return entries.slice(0, small ? 3 : 6);
}
