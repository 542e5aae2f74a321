// What the jar page shows: which jar, under which name, whether a note may
// still go in, and how the cards of its notes look.
import { seededHash } from "../../../core/format/seededHash";
import { jarCapacity, nameMax, textMax } from "./types";
import type { WinsCollection, WinsJar, WinsMemory } from "./types";

/** "Jar No. 01": the number with at least two digits. */
export function defaultJarName(jar: Pick<WinsJar, "number">): string {
  return `Jar No. ${String(jar.number).padStart(2, "0")}`;
}

export function jarName(jar: Pick<WinsJar, "number" | "name">): string {
  const name = jar.name?.trim();
  return name ? name : defaultJarName(jar);
}

/** The jar the address names, else the current jar, else the last one. */
export function shownJar(
  wins: Pick<WinsCollection, "jars" | "current_jar_id">,
  requested?: string | null,
): WinsJar | undefined {
  const byId = (id: string | null | undefined) =>
    id ? wins.jars.find((jar) => jar.id === id) : undefined;
  return byId(requested) ?? byId(wins.current_jar_id) ?? wins.jars[wins.jars.length - 1];
}

export function isClosed(jar: Pick<WinsJar, "completed_at">): boolean {
  return jar.completed_at !== null;
}

/** Why a new note may not go into the jar, as the service would refuse it. */
export function refusal(
  jar: Pick<WinsJar, "count" | "completed_at">,
): "wins_jar_full" | "wins_jar_closed" | null {
  if (jar.count >= jarCapacity) return "wins_jar_full";
  if (isClosed(jar)) return "wins_jar_closed";
  return null;
}

export const canAdd = (jar: Pick<WinsJar, "count" | "completed_at">): boolean =>
  refusal(jar) === null;

export type TextCheck = { ok: true; text: string } | { ok: false; reason: "empty" | "too_long" };

/** A note's text, trimmed: 1 to 500 characters (counted as code points). */
export function checkText(raw: string): TextCheck {
  const text = raw.trim();
  const length = [...text].length;
  if (length === 0) return { ok: false, reason: "empty" };
  if (length > textMax) return { ok: false, reason: "too_long" };
  return { ok: true, text };
}

export type NameCheck = { ok: true; name: string | null } | { ok: false; reason: "too_long" };

/** A jar's name, trimmed; empty means the default name (null). */
export function checkName(raw: string): NameCheck {
  const name = raw.trim();
  if ([...name].length > nameMax) return { ok: false, reason: "too_long" };
  return { ok: true, name: name === "" ? null : name };
}

/** The notes of a jar in the order they went in. */
export function jarMemories(wins: Pick<WinsCollection, "memories">, jarId: string): WinsMemory[] {
  return wins.memories.filter((memory) => memory.jar_id === jarId);
}

export type CardTint = "light" | "accent" | "plain";

export function cardTint(id: string): CardTint {
  const h = seededHash(id, 7);
  if (h < 0.22) return "light";
  if (h < 0.44) return "accent";
  return "plain";
}

/** How many lines tall a covered card's back is: roughly the text's own height. */
export function coverLines(text: string): number {
  return Math.max(2, Math.ceil([...text].length / 24)) * 1.5;
}

/**
 * A note drawn at random from the pool, never the one shown just before
 * while there is another. `random` gives a number from 0 to below 1.
 */
export function pickMemory<T extends { id: string }>(
  pool: readonly T[],
  previousId: string | null,
  random: () => number = Math.random,
): T | null {
  if (pool.length === 0) return null;
  const choices =
    pool.length > 1 && previousId !== null ? pool.filter((m) => m.id !== previousId) : pool;
  const list = choices.length > 0 ? choices : pool;
  return list[Math.min(list.length - 1, Math.floor(random() * list.length))] ?? null;
}
