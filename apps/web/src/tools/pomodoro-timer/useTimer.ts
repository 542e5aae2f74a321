// The timer as a window sees it: the stored record, redrawn every second from
// the wall clock, and the reactions to a change of phase this window saw.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { isAlive } from "../../desktop/signals";
import { useStudyLogContext } from "../study-log/useStudyLogWrites";
import { playChime } from "./chimes";
import { logRun, runLoggedElsewhere, type EndedRun } from "./logRun";
import {
  phaseKey,
  phaseOf,
  reactionTo,
  reactionToRemoval,
  snapshotOf,
  type Phase,
} from "./model/phases";
import { focusSeconds, type PlanMinutes, type TimerRecord } from "./model/timer";
import * as timer from "./timerStore";

let recordCache: { text: string; record: TimerRecord | null } | null = null;
function snapshotRecord(): TimerRecord | null {
  const record = timer.loadTimer();
  const text = JSON.stringify(record);
  if (recordCache?.text !== text) recordCache = { text, record };
  return recordCache.record;
}

export interface TimerView {
  record: TimerRecord | null;
  phase: Phase | null;
  now: number;
  lastPlan: PlanMinutes | null;
  start: (plan: PlanMinutes | null, goal: string) => void;
  pause: () => void;
  resume: () => void;
  end: () => void;
}

/**
 * `floating`: the floating window, which alone reacts while it lives; a main
 * window stays quiet then.
 */
export function useTimer(options: {
  floating: boolean;
  onEnded?: (run: EndedRun) => void;
}): TimerView {
  const record = useSyncExternalStore(timer.onTimerChange, snapshotRecord);
  const lastPlanText = useSyncExternalStore(timer.onTimerChange, () =>
    JSON.stringify(timer.loadLastPlan()),
  );
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const tick = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(tick);
  }, []);
  const context = useStudyLogContext();
  const { onEnded, floating } = options;

  /**
   * Ends the session; `seen` is the record this window last showed, for a
   * session that another window ended first at the same moment.
   */
  const finish = useCallback(
    (seen: TimerRecord | null) => {
      const now = Date.now();
      const ended = timer.end(now);
      if (ended) onEnded?.(logRun(context, ended.record, ended.seconds));
      else if (seen) onEnded?.(runLoggedElsewhere(seen, focusSeconds(seen, now)));
    },
    [context, onEnded],
  );
  const end = useCallback(() => finish(null), [finish]);

  const at = now;
  const phase = record ? phaseOf(snapshotOf(record, at), at) : null;
  const key = phase ? phaseKey(phase) : null;
  const seen = useRef<string | null>(null);
  const shown = useRef<TimerRecord | null>(null);
  useEffect(() => {
    const previous = seen.current;
    const removed = record === null ? shown.current : null;
    seen.current = key;
    shown.current = record;
    // Every window showing the card reacts, whichever of them writes first.
    const reaction = reactionTo(previous, key) ?? reactionToRemoval(previous, removed, Date.now());
    if (!reaction) return;
    if (!floating && isAlive("pomodoro")) return;
    if (reaction === "complete") {
      playChime("completion");
      finish(removed ?? record);
      return;
    }
    playChime("interval");
    if (reaction === "pause") timer.pause();
    else timer.resume();
  }, [key, record, floating, finish]);

  return {
    record,
    phase,
    now: at,
    lastPlan: JSON.parse(lastPlanText) as PlanMinutes | null,
    start: (plan, goal) => timer.start(plan, goal),
    pause: () => timer.pause(),
    resume: () => timer.resume(),
    end,
  };
}
