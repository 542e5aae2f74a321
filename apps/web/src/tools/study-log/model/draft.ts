// The draft of the next session and the desk offer, as stored.

export interface Draft {
  subject: string;
  topic: string;
  note: string;
}

export interface DeskOffer {
  subject: string;
  topic: string;
}

export const emptyDraft: Draft = { subject: "", topic: "", note: "" };

function parse(text: string | null): Record<string, unknown> | null {
  if (!text) return null;
  try {
    const value = JSON.parse(text) as unknown;
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

const textOf = (value: unknown) => (typeof value === "string" ? value : "");

/** Missing or malformed fields read as empty. */
export function readDraft(text: string | null): Draft {
  const value = parse(text);
  if (!value) return emptyDraft;
  return { subject: textOf(value.subject), topic: textOf(value.topic), note: textOf(value.note) };
}

/** The offer counts only with a subject that is not blank. */
export function readDeskOffer(text: string | null): DeskOffer | null {
  const value = parse(text);
  if (!value) return null;
  const offer = { subject: textOf(value.subject), topic: textOf(value.topic) };
  return offer.subject.trim() ? offer : null;
}
