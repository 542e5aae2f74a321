// A long timer run invites a little win: when, and the words it starts from.

/** Runs of at least this long invite a little win. */
export const longRunSeconds = 1500;

export interface LoggedRun {
  seconds: number;
  entryId: string | null;
  subject: string;
  topic: string;
}

/** Only a run that went into the log, and a long one. */
export const invitesWin = (run: LoggedRun) => run.entryId !== null && run.seconds >= longRunSeconds;

/** What the win is about (the topic, else the subject; null for neither) and its whole minutes. */
export function winOf(run: LoggedRun): { about: string | null; minutes: number } {
  const about = run.topic.trim() || run.subject.trim() || null;
  return { about, minutes: Math.round(run.seconds / 60) };
}
