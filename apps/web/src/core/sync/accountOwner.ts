import type { QueryClient } from "@tanstack/react-query";
import { accountQueryKey } from "./cacheOwner";

function isAccountKey(key: readonly unknown[]): boolean {
  return key.length === 1 && key[0] === accountQueryKey[0];
}

function accountIdOf(data: unknown): string | null {
  if (data === null || typeof data !== "object") return null;
  const id = (data as { id?: unknown }).id;
  return typeof id === "string" && id !== "" ? id : null;
}

/**
 * Hands the id of the account in the page's cache (null when none) to
 * `onAccount` now and whenever it changes: the outbox sends only that
 * account's changes.
 */
export function followAccount(
  queryClient: QueryClient,
  onAccount: (id: string | null) => void,
): () => void {
  let current: string | null | undefined;
  const check = () => {
    const id = accountIdOf(queryClient.getQueryData(accountQueryKey));
    if (id === current) return;
    current = id;
    onAccount(id);
  };
  check();
  return queryClient.getQueryCache().subscribe((event) => {
    if (isAccountKey(event.query.queryKey)) check();
  });
}
