// The open session as a window showing it sees it: its phase from the wall
// clock, the commands (one at a time), and the reactions to a change of
// phase: a chime and a pause at an interval's end, a chime and the next
// interval after a break, the end after the last interval. While the
// floating timer lives, only it reacts; the main window stays quiet.
import { useCallback, useEffect, useRef, useState } from "react";
import { isAlive } from "../../desktop/signals";
import { playChime } from "../pomodoro-timer/chimes";
import { phaseKey, reactionTo, type Phase } from "../pomodoro-timer/model/phases";
import type { PlanMinutes } from "../pomodoro-timer/model/timer";
import type { StudyWrites } from "./api";
import { sessionPhase } from "./model/session";
import type { Library, StudySession } from "./model/types";
import { useTick } from "./useStudy";

export interface SessionView {
  /** The open session when it belongs to this topic. */
  session: StudySession | null;
  phase: Phase | null;
  now: number;
  busy: boolean;
  start: (plan: PlanMinutes | null, goal: string) => void;
  toggle: () => void;
  end: () => void;
  reset: () => void;
  setGoal: (goal: string) => void;
  /** The session the last end returned, for the "Session ended" dialog. */
  ended: StudySession | null;
  clearEnded: () => void;
}

export function useTopicSession(options: {
  library: Library;
  topicId: string;
  writes: StudyWrites;
  floating: boolean;
}): SessionView {
  const { library, topicId, writes, floating } = options;
  const open = library.open_session;
  const session = open && open.topic_id === topicId ? open : null;
  const now = useTick(session !== null);
  const phase = session ? sessionPhase(session, now) : null;
  const [busy, setBusy] = useState(false);
  const [ended, setEnded] = useState<StudySession | null>(null);
  const inFlight = useRef(false);

  const run = useCallback(async (task: () => Promise<unknown>) => {
    if (inFlight.current) return;
    inFlight.current = true;
    setBusy(true);
    try {
      await task();
    } finally {
      inFlight.current = false;
      setBusy(false);
    }
  }, []);

  const finish = useCallback(
    (open: StudySession) =>
      void run(async () => {
        const result = await writes.endSession(open);
        if (result) setEnded(result);
      }),
    [writes, run, setEnded],
  );

  const key = phase ? phaseKey(phase) : null;
  const seen = useRef<{ id: string; key: string } | null>(null);
  useEffect(() => {
    const previous = session && seen.current?.id === session.id ? seen.current.key : null;
    seen.current = session && key ? { id: session.id, key } : null;
    if (!session || key === null) return;
    const reaction = reactionTo(previous, key);
    if (!reaction || (!floating && isAlive("timer"))) return;
    if (reaction === "pause") {
      playChime("interval");
      void run(() => writes.sessionCommand(session, "pause"));
    } else if (reaction === "resume") {
      playChime("interval");
      void run(() => writes.sessionCommand(session, "resume"));
    } else {
      playChime("completion");
      finish(session);
    }
  }, [key, session, floating, writes, run, finish]);

  return {
    session,
    phase,
    now,
    busy,
    start: (plan, goal) => void run(() => writes.startSession({ topicId, goal, plan })),
    toggle: () => {
      if (!session || !phase) return;
      const resume = session.state === "paused" || phase.phase === "break";
      void run(() => writes.sessionCommand(session, resume ? "resume" : "pause"));
    },
    end: () => {
      if (session) finish(session);
    },
    reset: () => {
      if (session) void run(() => writes.discardSession(session));
    },
    setGoal: (goal) => {
      if (session) void run(() => writes.setSessionGoal(session, goal));
    },
    ended,
    clearEnded: () => setEnded(null),
  };
}
