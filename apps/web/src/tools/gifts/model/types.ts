// The gift board as the service sends it, with the wire's field names.

export type GiftKind = "people" | "mentions" | "occasions" | "gifts";
export const giftKinds: readonly GiftKind[] = ["people", "mentions", "occasions", "gifts"];

export type GiftStatus = "idea" | "bought" | "wrapped" | "given";
export const giftStatuses: readonly GiftStatus[] = ["idea", "bought", "wrapped", "given"];

interface Stamps {
  created_at?: string;
  updated_at?: string;
}

export interface GiftPerson extends Stamps {
  id: string;
  name: string;
  relation: string | null;
  birth_day: number | null;
  birth_month: number | null;
  birth_year: number | null;
  color: string | null;
  hobbies: string | null;
  interests: string | null;
  sizes: string | null;
  notes: string | null;
  position: number;
}

export interface GiftMention extends Stamps {
  id: string;
  person_id: string;
  text: string;
  noted_on: string;
}

export interface GiftOccasion extends Stamps {
  id: string;
  name: string;
  date: string | null;
  budget_cents: number | null;
}

export interface Gift extends Stamps {
  id: string;
  title: string;
  person_id: string | null;
  occasion_id: string | null;
  link: string | null;
  price_cents: number | null;
  status: GiftStatus;
  given_on: string | null;
  note: string | null;
  booked_at: string | null;
  position: number;
  created_at: string;
}

export interface GiftBoard {
  today: string;
  people: GiftPerson[];
  mentions: GiftMention[];
  occasions: GiftOccasion[];
  gifts: Gift[];
}
