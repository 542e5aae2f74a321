// The change a write makes to the cached board, the same way the service
// stores it, so a queued change shows at once. The rules agree with the
// service's through testdata/gift-changes.json.
import type { GiftKind } from "./types";

export type GiftMethod = "PUT" | "PATCH" | "DELETE";

export interface GiftChange {
  method: GiftMethod;
  kind: GiftKind;
  id: string;
  // The fields as sent; for gifts `booked` marks or unmarks the booking.
  fields?: Record<string, unknown>;
}

type Row = Record<string, unknown> & { id: string };
// A board of any record shape: the rules touch only the fields they name.
export type BoardLists = { readonly [K in GiftKind]: readonly { id: string }[] };

const fieldsOf = (record: { id: string }) => record as Row;

function defaults(board: BoardLists, kind: GiftKind, id: string, now: string, today: string): Row {
  switch (kind) {
    case "people":
      return {
        id,
        name: "",
        relation: null,
        birth_day: null,
        birth_month: null,
        birth_year: null,
        color: null,
        hobbies: null,
        interests: null,
        sizes: null,
        notes: null,
        position: board.people.length,
        created_at: now,
      };
    case "mentions":
      return { id, person_id: null, text: "", noted_on: today, created_at: now };
    case "occasions":
      return { id, name: "", date: null, budget_cents: null, created_at: now };
    case "gifts":
      return {
        id,
        title: "",
        person_id: null,
        occasion_id: null,
        link: null,
        price_cents: null,
        given_on: null,
        note: null,
        booked_at: null,
        status: "idea",
        position: board.gifts.length,
        created_at: now,
      };
  }
}

function applyFields(
  record: Row,
  kind: GiftKind,
  fields: Record<string, unknown>,
  now: string,
  today: string,
): Row {
  const next: Row = { ...record };
  for (const [key, value] of Object.entries(fields)) {
    if (key === "id" || key === "booked") continue;
    next[key] = value;
  }
  if (kind !== "gifts") return next;
  if (fields.booked === false) next.booked_at = null;
  else if (fields.booked === true && typeof next.booked_at !== "string") next.booked_at = now;
  const given = next.status === "given";
  if (given && typeof next.given_on !== "string") next.given_on = today;
  else if (!given && !("given_on" in fields)) next.given_on = null;
  return next;
}

// The board after the change, or null when an update or removal names a
// record the board does not hold. A create of a record already there
// changes what it names.
export function applyGiftChange<B extends BoardLists>(
  board: B,
  change: GiftChange,
  now: string,
  today: string,
): B | null {
  const { kind, id } = change;
  const fields = change.fields ?? {};
  const rows = board[kind];
  const index = rows.findIndex((r) => r.id === id);
  if (change.method === "DELETE") {
    if (index < 0) return null;
    const next: Record<GiftKind, readonly { id: string }[]> = {
      ...board,
      [kind]: rows.filter((r) => r.id !== id),
    };
    if (kind === "people") {
      next.mentions = board.mentions.filter((m) => fieldsOf(m).person_id !== id);
      next.gifts = board.gifts.filter((g) => fieldsOf(g).person_id !== id);
    } else if (kind === "occasions") {
      next.gifts = board.gifts.map((g) =>
        fieldsOf(g).occasion_id === id ? { ...g, occasion_id: null } : g,
      );
    }
    return { ...board, ...next };
  }
  if (index < 0) {
    if (change.method !== "PUT") return null;
    const created = applyFields(defaults(board, kind, id, now, today), kind, fields, now, today);
    return { ...board, [kind]: [...rows, created] };
  }
  const changed = applyFields(fieldsOf(rows[index] as { id: string }), kind, fields, now, today);
  return { ...board, [kind]: rows.map((r, i) => (i === index ? changed : r)) };
}
