// Matching names of areas and topics, and the offer to add a logged subject
// and topic to the study desk.

/** Names match when equal after trimming, ignoring case and accents. */
export function nameKey(name: string): string {
  return name.trim().normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

export const sameName = (a: string, b: string) => nameKey(a) === nameKey(b);

export interface DeskArea {
  name: string;
  topics: readonly string[];
}

export function findArea(areas: readonly DeskArea[], name: string): DeskArea | null {
  const key = nameKey(name);
  if (!key) return null;
  return areas.find((a) => nameKey(a.name) === key) ?? null;
}

export type DeskOfferWording =
  | { kind: "area"; area: string }
  | { kind: "topic"; area: string; topic: string }
  | { kind: "areaAndTopic"; area: string; topic: string };

/** What the offer asks, or null when the desk holds the area and topic already. */
export function deskOfferWording(
  offer: { subject: string; topic: string },
  areas: readonly DeskArea[],
): DeskOfferWording | null {
  const a = offer.subject.trim();
  const t = offer.topic.trim();
  if (!a) return null;
  const area = findArea(areas, a);
  if (area && (!t || area.topics.some((topic) => sameName(topic, t)))) return null;
  if (!t) return { kind: "area", area: a };
  if (area) return { kind: "topic", area: area.name, topic: t };
  return { kind: "areaAndTopic", area: a, topic: t };
}

/** Suggestions for a typed field: the given names once each, in order, blanks left out. */
export function suggestions(...lists: readonly (readonly (string | null)[])[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const list of lists) {
    for (const name of list) {
      if (!name) continue;
      const key = nameKey(name);
      if (!key || seen.has(key)) continue;
      seen.add(key);
      out.push(name.trim());
    }
  }
  return out;
}

/** Area suggestions: the study desk's areas, then the log's subjects. */
export const areaSuggestions = (areas: readonly DeskArea[], logSubjects: readonly string[]) =>
  suggestions(
    areas.map((a) => a.name),
    logSubjects,
  );

/** Topic suggestions: the topics of the desk area named as typed, then the log's topics. */
export const topicSuggestions = (
  areas: readonly DeskArea[],
  typedArea: string,
  logTopics: readonly string[],
) => suggestions(findArea(areas, typedArea)?.topics ?? [], logTopics);
