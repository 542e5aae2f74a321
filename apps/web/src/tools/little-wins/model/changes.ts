// The change a queued write makes to the cached collection, the way the
// service will make it. Closing a full jar is the service's to do: a queued
// note only counts towards thirty until the answer arrives.
import type { WinsCollection } from "./types";

export type WinsChange =
  | { kind: "add"; id: string; text: string; jarId?: string; at: string }
  | { kind: "edit"; id: string; text: string; at: string }
  | { kind: "delete"; id: string }
  | { kind: "jar"; id: string; name?: string | null; featured?: true };

export function applyWinsChange(wins: WinsCollection, change: WinsChange): WinsCollection {
  switch (change.kind) {
    case "add": {
      const jarId = change.jarId ?? wins.current_jar_id;
      const jar = wins.jars.find((j) => j.id === jarId);
      if (!jar) return wins;
      return {
        ...wins,
        jars: wins.jars.map((j) => (j.id === jar.id ? { ...j, count: j.count + 1 } : j)),
        memories: [
          ...wins.memories,
          {
            id: change.id,
            jar_id: jar.id,
            text: change.text,
            created_at: change.at,
            updated_at: change.at,
          },
        ],
        saved_id: change.id,
      };
    }
    case "edit":
      return {
        ...wins,
        memories: wins.memories.map((m) =>
          m.id === change.id ? { ...m, text: change.text, updated_at: change.at } : m,
        ),
      };
    case "delete": {
      const memory = wins.memories.find((m) => m.id === change.id);
      if (!memory) return wins;
      return {
        ...wins,
        memories: wins.memories.filter((m) => m.id !== change.id),
        jars: wins.jars.map((j) =>
          j.id === memory.jar_id ? { ...j, count: Math.max(0, j.count - 1) } : j,
        ),
      };
    }
    case "jar":
      return {
        ...wins,
        jars: wins.jars.map((j) =>
          j.id === change.id && change.name !== undefined ? { ...j, name: change.name } : j,
        ),
        featured_jar_id: change.featured ? change.id : wins.featured_jar_id,
      };
  }
}
