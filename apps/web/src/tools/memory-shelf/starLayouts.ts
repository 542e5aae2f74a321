// The stars of the jars on the shelf, laid out in a worker. A full jar's pile
// takes a while to settle on a slow machine, and a long shelf holds many; in
// the worker none of that holds the page. Where no worker can start, the
// piles are laid out on the page one jar a task instead.
import { layoutStars, type Star } from "../little-wins/model/layout";

export interface LayoutAsk {
  key: string;
  ids: readonly string[];
}
export interface LayoutAnswer {
  key: string;
  stars: Star[];
}

export const layoutKey = (ids: readonly string[]): string => ids.join("|");

/** Layouts already known, by their ids; enough for a long shelf, the oldest dropped first. */
const known = new Map<string, readonly Star[]>();
const knownMax = 256;
const waiting = new Map<string, Set<(stars: readonly Star[]) => void>>();
const asked = new Map<string, readonly string[]>();

export function knownStars(ids: readonly string[]): readonly Star[] | undefined {
  return known.get(layoutKey(ids));
}

function settle(key: string, stars: readonly Star[]) {
  known.set(key, stars);
  asked.delete(key);
  while (known.size > knownMax) known.delete(known.keys().next().value as string);
  const callbacks = waiting.get(key);
  waiting.delete(key);
  callbacks?.forEach((callback) => callback(stars));
}

let worker: Worker | null | undefined;

function startWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker =
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./layoutWorker.ts", import.meta.url), { type: "module" });
  } catch {
    worker = null;
  }
  if (worker) {
    worker.onmessage = (event: MessageEvent<LayoutAnswer>) =>
      settle(event.data.key, event.data.stars);
    worker.onerror = () => {
      // The worker could not run: lay out what it was asked for here.
      worker?.terminate();
      worker = null;
      for (const key of waiting.keys()) layOutHere(key);
    };
  }
  return worker;
}

const pending: string[] = [];
let timer: ReturnType<typeof setTimeout> | undefined;

function layOutHere(key: string) {
  pending.push(key);
  const next = () => {
    timer = undefined;
    const head = pending.shift();
    const ids = head === undefined ? undefined : asked.get(head);
    if (head !== undefined && ids && waiting.has(head)) settle(head, layoutStars(ids).stars);
    if (pending.length > 0) timer = setTimeout(next, 0);
  };
  if (timer === undefined) timer = setTimeout(next, 0);
}

/**
 * Asks for the stars of a jar's notes; `done` hears them once, unless the
 * returned function was called first.
 */
export function askStars(ids: readonly string[], done: (stars: readonly Star[]) => void) {
  const key = layoutKey(ids);
  const ready = known.get(key);
  if (ready) {
    done(ready);
    return () => undefined;
  }
  const first = !waiting.has(key);
  const callbacks = waiting.get(key) ?? new Set();
  callbacks.add(done);
  waiting.set(key, callbacks);
  if (first) {
    asked.set(key, ids);
    const running = startWorker();
    if (running) running.postMessage({ key, ids: [...ids] } satisfies LayoutAsk);
    else layOutHere(key);
  }
  return () => callbacks.delete(done);
}
