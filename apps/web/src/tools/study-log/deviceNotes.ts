// The draft of the next session and the desk offer in local storage. Every
// access is guarded: when storage fails, the values live in this window's
// memory. Writes raise `qm:study-log-draft` here; other windows hear the
// storage event.
import { readDeskOffer, readDraft, type DeskOffer, type Draft } from "./model/draft";

export const draftKey = "qm.studyLog.draft";
export const deskOfferKey = "qm.studyLog.deskOffer";
export const draftEvent = "qm:study-log-draft";

const memory = new Map<string, string | null>();

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return memory.get(key) ?? null;
  }
}

function store(key: string, value: string | null) {
  memory.set(key, value);
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Kept in memory only.
  }
  window.dispatchEvent(new Event(draftEvent));
}

// Read through a cache keyed by the stored text, so a render sees one object
// until the text changes.
let draftCache: { text: string | null; value: Draft } | null = null;
let offerCache: { text: string | null; value: DeskOffer | null } | null = null;

export function loadDraft(): Draft {
  const text = read(draftKey);
  if (draftCache?.text !== text) draftCache = { text, value: readDraft(text) };
  return draftCache.value;
}

export function saveDraft(draft: Draft) {
  store(draftKey, JSON.stringify(draft));
}

export function loadDeskOffer(): DeskOffer | null {
  const text = read(deskOfferKey);
  if (offerCache?.text !== text) offerCache = { text, value: readDeskOffer(text) };
  return offerCache.value;
}

export function saveDeskOffer(offer: DeskOffer | null) {
  store(deskOfferKey, offer ? JSON.stringify(offer) : null);
}

/** Calls `onChange` when the draft or offer changes here or in another window. */
export function onDeviceNotes(onChange: () => void): () => void {
  const storage = (event: StorageEvent) => {
    if (event.key === null || event.key === draftKey || event.key === deskOfferKey) onChange();
  };
  window.addEventListener(draftEvent, onChange);
  window.addEventListener("storage", storage);
  return () => {
    window.removeEventListener(draftEvent, onChange);
    window.removeEventListener("storage", storage);
  };
}
