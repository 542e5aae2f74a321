import type { QueryClient } from "@tanstack/react-query";

export const cacheOwnerKey = "qm.cacheOwner";
export const accountQueryKey = ["me"] as const;

export interface OwnerStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function isAccountKey(key: readonly unknown[]): boolean {
  return key.length === 1 && key[0] === accountQueryKey[0];
}

function accountId(data: unknown): string | undefined {
  if (data === null || typeof data !== "object") return undefined;
  const id = (data as { id?: unknown }).id;
  return typeof id === "string" && id !== "" ? id : undefined;
}

function defaultStore(): OwnerStore | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** The account whose data the stored cache holds, if any. */
export function readCacheOwner(store: OwnerStore | undefined = defaultStore()): string | null {
  try {
    return store?.getItem(cacheOwnerKey) || null;
  } catch {
    return null;
  }
}

/**
 * Remembers whose data the cache holds. When another account arrives, every
 * cached query but the account itself is reset, so one person never sees
 * another's data.
 */
export function watchCacheOwner(
  queryClient: QueryClient,
  store: OwnerStore | undefined = defaultStore(),
): () => void {
  let remembered: string | null = null;
  try {
    remembered = store?.getItem(cacheOwnerKey) ?? null;
  } catch {
    remembered = null;
  }
  return queryClient.getQueryCache().subscribe((event) => {
    if (event.type !== "updated" || !isAccountKey(event.query.queryKey)) return;
    const id = accountId(event.query.state.data);
    if (id === undefined || id === remembered) return;
    const previous = remembered;
    remembered = id;
    try {
      store?.setItem(cacheOwnerKey, id);
    } catch {
      // The in-memory mark still guards this page.
    }
    if (previous !== null) {
      void queryClient.resetQueries({ predicate: (query) => !isAccountKey(query.queryKey) });
    }
  });
}
