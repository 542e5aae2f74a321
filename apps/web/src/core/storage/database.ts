import { openDB } from "idb";
import type { DBSchema, IDBPDatabase } from "idb";
import type { OutboxEntry } from "../outbox/types";

export const databaseName = "quillmoor";
export const databaseVersion = 1;

export interface KvRow {
  key: string;
  value: string;
}

export interface QuillmoorSchema extends DBSchema {
  outbox: {
    key: number;
    value: OutboxEntry;
    indexes: { status: string; mutation_id: string };
  };
  kv: {
    key: string;
    value: KvRow;
  };
}

export type QuillmoorDatabase = IDBPDatabase<QuillmoorSchema>;

/** Opens the database; a platform without IndexedDB yields a rejection, never a throw. */
export async function openQuillmoorDatabase(): Promise<QuillmoorDatabase> {
  return openDB<QuillmoorSchema>(databaseName, databaseVersion, {
    upgrade(db) {
      const outbox = db.createObjectStore("outbox", { keyPath: "seq", autoIncrement: true });
      outbox.createIndex("status", "status");
      outbox.createIndex("mutation_id", "mutation_id");
      db.createObjectStore("kv", { keyPath: "key" });
    },
  });
}

let shared: Promise<QuillmoorDatabase> | undefined;

/** The page's one connection, opened on first use. A failed open is tried again next time. */
export function getDatabase(): Promise<QuillmoorDatabase> {
  if (!shared) {
    const opening = openQuillmoorDatabase();
    shared = opening;
    opening.then(
      (db) => {
        // Another page asking for a newer schema must not be blocked by this one.
        db.addEventListener("versionchange", () => {
          db.close();
          if (shared === opening) shared = undefined;
        });
      },
      () => {
        if (shared === opening) shared = undefined;
      },
    );
  }
  return shared;
}

export async function readKv(key: string): Promise<string | undefined> {
  const db = await getDatabase();
  return (await db.get("kv", key))?.value;
}

export async function writeKv(key: string, value: string): Promise<void> {
  const db = await getDatabase();
  await db.put("kv", { key, value });
}

export async function removeKv(key: string): Promise<void> {
  const db = await getDatabase();
  await db.delete("kv", key);
}

/** Empties the outbox and the key-value table: the device keeps nothing of the account. */
export async function wipeLocalData(): Promise<void> {
  const db = await getDatabase();
  const tx = db.transaction(["outbox", "kv"], "readwrite");
  await Promise.all([tx.objectStore("outbox").clear(), tx.objectStore("kv").clear(), tx.done]);
}
