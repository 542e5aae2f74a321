// The study desk's library as the study log sees it: its areas with their
// topics, and a way to add an area or a topic. The study desk does not read
// its library yet; until it does there is none, and the suggestions, the hint
// and the offer that depend on it stay hidden (the offer is still stored).
import type { DeskArea } from "./model/names";

export interface DeskLibrary {
  areas: readonly DeskArea[];
  /** Creates the area when missing (no icon), then the topic in it when given; whether it worked. */
  add: (area: string, topic: string) => Promise<boolean>;
}

export function useDeskLibrary(): DeskLibrary | null {
  return null;
}
