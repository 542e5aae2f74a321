import {
  createContext,
  useContext,
  useEffect,
  useMemo,
  useState,
  useSyncExternalStore,
} from "react";
import type { ReactNode } from "react";
import { createTodayStore } from "./todayStore";
import type { TodayStore } from "./todayStore";
import { deviceTimeZone, isValidTimeZone } from "./zones";

interface TodayContextValue {
  store: TodayStore;
  timeZone: string;
}

const TodayContext = createContext<TodayContextValue | null>(null);

/** The account's zone when the platform knows it, else the device's. */
export function resolveTimeZone(accountZone: string | null | undefined): string {
  return accountZone && isValidTimeZone(accountZone) ? accountZone : deviceTimeZone();
}

export function TodayProvider(props: { timeZone?: string | null; children: ReactNode }) {
  const timeZone = resolveTimeZone(props.timeZone);
  const [store] = useState(() => createTodayStore(timeZone));

  useEffect(() => {
    store.setTimeZone(timeZone);
  }, [store, timeZone]);

  const value = useMemo(() => ({ store, timeZone }), [store, timeZone]);
  return <TodayContext.Provider value={value}>{props.children}</TodayContext.Provider>;
}

function useTodayContext(hookName: "useToday" | "useTimeZone"): TodayContextValue {
  const context = useContext(TodayContext);
  if (!context) {
    throw new Error(`${hookName} must be used inside <TodayProvider>`);
  }
  return context;
}

/** Today's date (YYYY-MM-DD) in the account's time zone; re-renders at local midnight. */
export function useToday(): string {
  const { store } = useTodayContext("useToday");
  return useSyncExternalStore(store.subscribe, store.getToday, store.getToday);
}

export function useTimeZone(): string {
  return useTodayContext("useTimeZone").timeZone;
}
