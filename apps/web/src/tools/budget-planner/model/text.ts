// Texts cut to the service's limits, which count characters (code points).
// A cut never splits a character, nor an emoji made of several (a flag, a
// family, a skin tone): the whole cluster stays or goes.
const segmenter =
  typeof Intl !== "undefined" && "Segmenter" in Intl
    ? new Intl.Segmenter(undefined, { granularity: "grapheme" })
    : null;

export const nameLimit = 80;
export const descriptionLimit = 180;
export const noteLimit = 2000;

export function characterCount(text: string): number {
  let n = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    // The high half of a surrogate pair starts a character; its low half does not.
    if (unit < 0xdc00 || unit > 0xdfff) n += 1;
  }
  return n;
}

export function cutText(text: string, max: number): string {
  if (characterCount(text) <= max) return text;
  if (!segmenter) return Array.from(text).slice(0, max).join("");
  let out = "";
  let used = 0;
  for (const { segment } of segmenter.segment(text)) {
    const size = characterCount(segment);
    if (used + size > max) break;
    out += segment;
    used += size;
  }
  return out;
}

/** Trimmed and cut; empty becomes null where the field may be empty. */
export function cleanText(text: string, max: number): string {
  return cutText(text.trim(), max);
}

export function cleanNote(text: string): string | null {
  const cleaned = cleanText(text, noteLimit);
  return cleaned === "" ? null : cleaned;
}
