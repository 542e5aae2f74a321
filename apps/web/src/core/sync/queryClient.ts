import { MutationCache, QueryClient } from "@tanstack/react-query";
import { isApiError } from "../api/errors";

export const queryFreshMs = 60_000;
export const queryKeptMs = 604_800_000;
const maxQueryRetries = 2;

/** Only a failure that may pass on its own is tried again; a rate limit is not pressed. */
export function shouldRetryQuery(failureCount: number, error: unknown): boolean {
  return (
    failureCount < maxQueryRetries && isApiError(error) && error.isRetryable && error.status !== 429
  );
}

/** The page's query cache with the app's defaults. */
export function createAppQueryClient(): QueryClient {
  const queryClient: QueryClient = new QueryClient({
    mutationCache: new MutationCache({
      onSuccess: () => queryClient.invalidateQueries({ queryKey: ["activity"] }),
    }),
    defaultOptions: {
      queries: {
        networkMode: "offlineFirst",
        staleTime: queryFreshMs,
        gcTime: queryKeptMs,
        refetchOnWindowFocus: true,
        retry: shouldRetryQuery,
      },
      mutations: {
        networkMode: "always",
        retry: false,
      },
    },
  });
  return queryClient;
}
