// The outcome of a check or computation that can fail in an expected way.
// Thrown errors stay for faults; a Result is for answers like "not valid".

export type Result<T, E extends string = string> = { ok: true; value: T } | { ok: false; error: E };

export function ok<T>(value: T): { ok: true; value: T } {
  return { ok: true, value };
}

export function fail<E extends string>(error: E): { ok: false; error: E } {
  return { ok: false, error };
}
