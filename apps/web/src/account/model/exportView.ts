import type { ExportJob } from "./types";

export type ExportView =
  | { kind: "requesting" }
  | { kind: "pending"; job: ExportJob }
  | { kind: "ready"; job: ExportJob; until: number | null }
  | { kind: "expired"; job: ExportJob | null }
  | { kind: "running-elsewhere" }
  | { kind: "limited"; until: number }
  | { kind: "failed"; job: ExportJob }
  | { kind: "unknown-link" }
  | { kind: "checking" }
  | { kind: "idle" };

export interface ExportFacts {
  /** The request is being sent. */
  requesting: boolean;
  /** The job the page follows, once loaded. */
  job: ExportJob | null;
  /** The service said an export is already running, and none is pending here. */
  runningElsewhere: boolean;
  /** The stored time (ms) until which a new export is refused. */
  limitUntil: number | null;
  /** The page was opened from a link naming a job that does not exist. */
  unknownLink: boolean;
  /** No job known yet, and still looking. */
  checking: boolean;
  now: number;
}

function time(text: string | null): number | null {
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

/** What the export section shows: the first rule that matches wins. */
export function exportView(f: ExportFacts): ExportView {
  const { job, now } = f;
  if (f.requesting) return { kind: "requesting" };
  if (job?.status === "pending") return { kind: "pending", job };
  if (job?.status === "ready") {
    const until = time(job.expires_at);
    return until === null || until > now ? { kind: "ready", job, until } : { kind: "expired", job };
  }
  if (f.runningElsewhere) return { kind: "running-elsewhere" };
  if (f.limitUntil !== null && f.limitUntil > now) return { kind: "limited", until: f.limitUntil };
  if (job?.status === "failed") return { kind: "failed", job };
  if (job?.status === "expired") return { kind: "expired", job };
  if (f.unknownLink) return { kind: "unknown-link" };
  if (f.checking) return { kind: "checking" };
  return { kind: "idle" };
}

/**
 * How long until a pending job is fetched again (ms): every 2 s while it is
 * younger than 30 s (or its age is unknown), every 5 s until 180 s, then every
 * 15 s; a ready job every 240 s; otherwise not at all.
 */
export function pollInterval(job: ExportJob | null, now: number): number | false {
  if (!job) return false;
  if (job.status === "ready") return 240_000;
  if (job.status !== "pending") return false;
  const started = time(job.created_at);
  const age = started === null ? null : (now - started) / 1000;
  if (age === null || age < 30) return 2_000;
  if (age < 180) return 5_000;
  return 15_000;
}

/** Whether the cached job's link still has more than 20 s to run, so it may be used. */
export function linkUsable(job: ExportJob | null, now: number): boolean {
  const until = time(job?.download?.expires_at ?? null);
  return until !== null && until - now > 20_000;
}

/** The limit a refused request leaves: now + Retry-After seconds (an hour when absent). */
export function limitAfterRefusal(now: number, retryAfterSeconds: number | null | undefined) {
  const seconds =
    typeof retryAfterSeconds === "number" && retryAfterSeconds > 0 ? retryAfterSeconds : 3600;
  return now + seconds * 1000;
}

/** How full the ring of the limited view is: 1 − remaining / 1 hour, within 0..1. */
export function limitRing(remainingMs: number): number {
  return Math.min(1, Math.max(0, 1 - remainingMs / 3_600_000));
}

/**
 * A countdown: hours, minutes and seconds joined by colons, minutes and
 * seconds with two digits, without hours below one hour, rounded up to whole
 * seconds.
 */
export function countdown(remainingMs: number): string {
  const total = Math.max(0, Math.ceil(remainingMs / 1000));
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  const two = (n: number) => String(n).padStart(2, "0");
  return hours > 0 ? `${hours}:${two(minutes)}:${two(seconds)}` : `${two(minutes)}:${two(seconds)}`;
}

/** The clock ticks every second while pending or limited, else every 30 seconds. */
export function tickInterval(view: ExportView): number {
  return view.kind === "pending" || view.kind === "limited" ? 1_000 : 30_000;
}

export interface JobChoice {
  id: string | null;
  /** The id came from an e-mail link: a 404 then means the link names no export. */
  fromLink: boolean;
}

/**
 * Which job the page follows: one this page just requested, else the one the
 * page's link names, else the newest the service reported, else the one this
 * device remembers.
 */
export function jobToFollow(sources: {
  requested: string | null;
  link: string | undefined;
  latest: string | null | undefined;
  stored: string | null;
}): JobChoice {
  if (sources.requested) return { id: sources.requested, fromLink: false };
  if (sources.link) return { id: sources.link, fromLink: true };
  return { id: sources.latest ?? sources.stored, fromLink: false };
}
