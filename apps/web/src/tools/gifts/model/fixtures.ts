// Records for the gift tests: every field at its default, with the fields a
// case cares about laid over.
import type { Gift, GiftBoard, GiftOccasion, GiftPerson } from "./types";

export function person(id: string, fields: Partial<GiftPerson> = {}): GiftPerson {
  return {
    id,
    name: id,
    relation: null,
    birth_day: null,
    birth_month: null,
    birth_year: null,
    color: null,
    hobbies: null,
    interests: null,
    sizes: null,
    notes: null,
    position: 0,
    ...fields,
  };
}

export function gift(id: string, fields: Partial<Gift> = {}): Gift {
  return {
    id,
    title: id,
    person_id: null,
    occasion_id: null,
    link: null,
    price_cents: null,
    status: "idea",
    given_on: null,
    note: null,
    booked_at: null,
    position: 0,
    created_at: "2026-12-01T09:00:00.000Z",
    ...fields,
  };
}

export function occasion(id: string, fields: Partial<GiftOccasion> = {}): GiftOccasion {
  return { id, name: id, date: null, budget_cents: null, ...fields };
}

export function board(fields: Partial<GiftBoard> = {}): GiftBoard {
  return { today: "2026-12-13", people: [], mentions: [], occasions: [], gifts: [], ...fields };
}
