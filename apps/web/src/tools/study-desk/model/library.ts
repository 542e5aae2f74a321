// What the library and area pages show: times as words, the search, the
// understanding dashes and the figures of an area.
import { formatDuration } from "../../../core/format/format";
import type { Area, KnowledgeStatus, Library, Topic } from "./types";

/** Study time in whole minutes: "0m", "{minutes}m" or "{hours}h {minutes}m". */
export function studyTimeText(seconds: number): string {
  const minutes = Math.floor(Math.max(0, seconds) / 60);
  if (minutes < 60) return `${minutes}m`;
  return `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
}

/** A session clock: HH:MM:SS, hours growing past two digits when they must. */
export const clockText = formatDuration;

export function topicsOf(library: Library, areaId: string): Topic[] {
  return library.topics.filter((topic) => topic.area_id === areaId);
}

export function secondsOf(topics: readonly Topic[]): number {
  return topics.reduce((sum, topic) => sum + topic.total_seconds, 0);
}

/** Per area, its own name and its topics' names, lower-cased once. */
export interface SearchIndex {
  entries: { area: Area; names: string[] }[];
}

const indexes = new WeakMap<Library, SearchIndex>();

/** Built once per library object: every keystroke reuses it. */
export function searchIndexOf(library: Library): SearchIndex {
  const known = indexes.get(library);
  if (known) return known;
  const names = new Map<string, string[]>();
  for (const area of library.areas) names.set(area.id, [area.name.toLowerCase()]);
  for (const topic of library.topics) names.get(topic.area_id)?.push(topic.name.toLowerCase());
  const index = {
    entries: library.areas.map((area) => ({ area, names: names.get(area.id) ?? [] })),
  };
  indexes.set(library, index);
  return index;
}

/** The areas whose name, or the name of one of whose topics, holds the text. */
export function searchAreas(library: Library, query: string): Area[] {
  const needle = query.trim().toLowerCase();
  const { entries } = searchIndexOf(library);
  if (!needle) return entries.map((entry) => entry.area);
  return entries
    .filter((entry) => entry.names.some((name) => name.includes(needle)))
    .map((entry) => entry.area);
}

const dashOrder: readonly KnowledgeStatus[] = [
  "can_apply",
  "can_explain",
  "exploring",
  "not_started",
];

export const maxDashes = 12;

/** The statuses of the dashes, furthest understanding first, at most twelve. */
export function understandingDashes(topics: readonly Pick<Topic, "status">[]): KnowledgeStatus[] {
  const sorted = topics
    .map((topic) => topic.status)
    .sort((a, b) => dashOrder.indexOf(a) - dashOrder.indexOf(b));
  if (sorted.length <= maxDashes) return sorted;
  return Array.from(
    { length: maxDashes },
    (_, i) => sorted[Math.floor((i * sorted.length) / maxDashes)] as KnowledgeStatus,
  );
}

export function statusCounts(topics: readonly Pick<Topic, "status">[]) {
  const count = (status: KnowledgeStatus) => topics.filter((t) => t.status === status).length;
  return {
    count: topics.length,
    done: count("can_apply"),
    explain: count("can_explain"),
  };
}

/**
 * The topic the "Continue Studying" widget offers: the one of the open
 * session, else the one worked on last.
 */
export function continueTopic(library: Library): Topic | null {
  const open = library.open_session;
  const running = open ? library.topics.find((t) => t.id === open.topic_id) : undefined;
  if (running) return running;
  let best: Topic | null = null;
  let bestAt = "";
  for (const topic of library.topics) {
    const at = topic.last_worked_at ?? topic.updated_at;
    if (best === null || at > bestAt) {
      best = topic;
      bestAt = at;
    }
  }
  return best;
}

/** The area a topic sits in, for breadcrumbs and the lines naming both. */
export function areaOf(library: Library, topic: Pick<Topic, "area_id">): Area | undefined {
  return library.areas.find((area) => area.id === topic.area_id);
}
