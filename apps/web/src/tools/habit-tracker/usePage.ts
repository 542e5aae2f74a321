// What the tracker page holds beside its data: preferences, the layout's
// width, the month's figures and the quiet settling-in pass.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { celebrate } from "../../companion/celebration";
import { useMe } from "../../core/session/account";
import { readHabitsLimit, type HabitsLimit } from "./model/active";
import { fullLimit, inviteOf, isCrowded, isRecentlySettled, layoutOf } from "./model/flags";
import { journey, type Journey } from "./model/journey";
import { buildMonthModel, type MonthModel } from "./model/month";
import type { HabitView } from "./model/projection";
import { isSettledIn } from "./model/streaks";
import type { HabitNotice, HabitWrites } from "./writes";

export interface HabitPreferences {
  streaks: boolean;
  figures: boolean;
  limit: HabitsLimit;
}

export function readPreferences(preferences: unknown): HabitPreferences {
  const record =
    preferences !== null && typeof preferences === "object"
      ? (preferences as Record<string, unknown>)
      : {};
  return {
    streaks: record.habits_streaks !== false,
    figures: record.habits_figures !== false,
    limit: readHabitsLimit(preferences),
  };
}

export function useHabitPreferences(): HabitPreferences {
  const me = useMe();
  return useMemo(() => readPreferences(me.preferences), [me.preferences]);
}

export function useNotify(): (notice: HabitNotice) => void {
  return useCallback(
    (notice: HabitNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
}

/** The width of an element, measured as it changes. */
export function useWidth<T extends HTMLElement>(): [React.RefObject<T | null>, number] {
  const ref = useRef<T>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setWidth(element.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setWidth(entry.contentRect.width);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}

export { layoutOf };

export interface MonthFigures {
  model: MonthModel;
  journey: Journey;
}

/** Built once per change of habits, month or today. */
export function useMonthFigures(
  tracked: readonly HabitView[],
  month: string,
  today: string,
): MonthFigures {
  const model = useMemo(() => buildMonthModel(tracked, month, today), [tracked, month, today]);
  const figures = useMemo(
    () =>
      journey(
        tracked.map((view) => view.domain),
        model.referenceDay,
      ),
    [tracked, model.referenceDay],
  );
  return { model, journey: figures };
}

export interface LimitFlags {
  full: number | null;
  crowded: boolean;
  invite: ReturnType<typeof inviteOf>;
}

export function useLimitFlags(
  tracked: readonly HabitView[],
  waiting: readonly HabitView[],
  limit: HabitsLimit,
  today: string,
): LimitFlags {
  return useMemo(() => {
    const full = fullLimit(tracked, limit);
    return {
      full,
      crowded: isCrowded(tracked, limit, today),
      invite: inviteOf(waiting.length, isRecentlySettled(tracked, today), full, limit),
    };
  }, [tracked, waiting, limit, today]);
}

/**
 * Marks habits that have become part of the person's days, once per visit
 * each, and says so for the first when a limit makes that open a place.
 */
export function useSettlingIn(options: {
  ready: boolean;
  tracked: readonly HabitView[];
  waiting: readonly HabitView[];
  limit: HabitsLimit;
  today: string;
  writes: HabitWrites;
}): void {
  const { t } = useTranslation("habits");
  const checked = useRef(new Set<string>());
  const { ready, tracked, waiting, limit, today, writes } = options;
  useEffect(() => {
    if (!ready) return;
    let first: HabitView | null = null;
    for (const view of tracked) {
      if (view.resource.settled_at !== null || checked.current.has(view.id)) continue;
      if (!isSettledIn(view.domain, today)) continue;
      checked.current.add(view.id);
      first ??= view;
      void writes.settle(view.resource);
    }
    if (first === null || limit === null) return;
    celebrate("habit-settled");
    const next = waiting[0];
    toasts.show({
      id: `habit-settled-${first.id}`,
      tone: "success",
      duration: 10_000,
      worthSaying: true,
      title: t("settled.title", { name: first.name }),
      description: next ? t("settled.waiting", { name: next.name }) : t("settled.none"),
      ...(next
        ? {
            action: {
              label: t("settled.begin"),
              altText: t("settled.beginAlt", { name: next.name }),
              run: () => void writes.begin(next.resource),
            },
          }
        : {}),
    });
  }, [ready, tracked, waiting, limit, today, writes, t]);
}
