// A study session between what the service last said and now: the focus
// seconds so far, and the change a command makes while it waits in the
// queue. A running session with a plan stops at the end of its interval, and
// a break never counts, as on the service.
import { phaseOf, type SessionSnapshot } from "../../pomodoro-timer/model/phases";
import type { Plan } from "../../pomodoro-timer/model/timer";
import type { StudySession, WireSession } from "./types";

export const shortestCountedSeconds = 60;

const iso = (ms: number) => new Date(ms).toISOString();

export function stamp(session: WireSession, receivedAt: number): StudySession {
  return { ...session, received_at: receivedAt };
}

/** The end of the interval a running session is in, in focus seconds. */
function intervalEnd(plan: Plan, elapsed: number): number {
  const f = plan.focus_seconds;
  return Math.min((Math.floor(elapsed / f) + 1) * f, plan.intervals * f);
}

/** Focus seconds at `now`. */
export function elapsedNow(session: StudySession | null, now: number): number {
  if (!session) return 0;
  if (session.state !== "running") return session.elapsed_seconds;
  const counted =
    session.elapsed_seconds + Math.floor(Math.max(0, now - session.received_at) / 1000);
  return session.plan
    ? Math.min(counted, intervalEnd(session.plan, session.elapsed_seconds))
    : counted;
}

/**
 * The session as of `now`: a running one that passed its interval's end is
 * paused at that end; the figures are taken up to `now`.
 */
export function settle(session: StudySession, now: number): StudySession {
  if (session.state !== "running") return { ...session, server_time: iso(now), received_at: now };
  const since = Math.floor(Math.max(0, now - session.received_at) / 1000);
  const plan = session.plan;
  if (plan) {
    const end = intervalEnd(plan, session.elapsed_seconds);
    if (session.elapsed_seconds + since >= end) {
      const reachedAt = session.received_at + (end - session.elapsed_seconds) * 1000;
      return {
        ...session,
        state: "paused",
        paused_at: iso(reachedAt),
        elapsed_seconds: end,
        server_time: iso(now),
        received_at: now,
      };
    }
  }
  return {
    ...session,
    elapsed_seconds: session.elapsed_seconds + since,
    server_time: iso(now),
    received_at: now,
  };
}

export function startedSession(
  input: { id: string; topic_id: string; goal: string; plan: Plan | null },
  now: number,
): StudySession {
  return {
    ...input,
    state: "running",
    started_at: iso(now),
    paused_at: null,
    ended_at: null,
    elapsed_seconds: 0,
    duration_seconds: null,
    counted: false,
    server_time: iso(now),
    received_at: now,
  };
}

export function pausedSession(session: StudySession, now: number): StudySession {
  if (session.state !== "running") return session;
  const settled = settle(session, now);
  return settled.state === "paused"
    ? settled
    : { ...settled, state: "paused", paused_at: iso(now) };
}

/** After the last interval there is nothing to resume: it stays paused. */
export function resumedSession(session: StudySession, now: number): StudySession {
  if (session.state === "ended") return session;
  const settled = settle(session, now);
  if (settled.state === "running") return settled;
  const plan = settled.plan;
  if (plan && settled.elapsed_seconds >= plan.intervals * plan.focus_seconds) return settled;
  return { ...settled, state: "running", paused_at: null };
}

export function endedSession(session: StudySession, now: number): StudySession {
  if (session.state === "ended") return session;
  const settled = settle(session, now);
  return {
    ...settled,
    state: "ended",
    paused_at: null,
    ended_at: iso(now),
    duration_seconds: settled.elapsed_seconds,
    counted: settled.elapsed_seconds >= shortestCountedSeconds,
  };
}

/** The session as the focus timer's phase model reads it. */
export function snapshotOfSession(session: StudySession): SessionSnapshot {
  return {
    id: session.id,
    goal: session.goal,
    state: session.state === "running" ? "running" : "paused",
    started_at: session.started_at,
    paused_at: session.paused_at,
    elapsed_seconds: session.elapsed_seconds,
    plan: session.plan,
    server_time: session.server_time,
    received_at: session.received_at,
  };
}

export function sessionPhase(session: StudySession, now: number) {
  return phaseOf(snapshotOfSession(session), now);
}
