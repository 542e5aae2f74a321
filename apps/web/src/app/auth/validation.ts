// Form rules of the sign-in pages. Each returns the key of its message in the
// `common` namespace's validation group, with its values, or null when fine.
export interface Problem {
  key:
    | "required"
    | "email"
    | "passwordMin"
    | "passwordMax"
    | "passwordMatch"
    | "nameMax"
    | "timezone"
    | "terms";
  values?: Record<string, number>;
}

export const minPasswordLength = 10;
export const maxPasswordLength = 255;
export const maxNameLength = 80;
export const maxEmailLength = 320;

const emailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function checkEmail(value: string): Problem | null {
  const email = value.trim();
  if (email === "") return { key: "required" };
  if (!emailPattern.test(email) || email.length > maxEmailLength) return { key: "email" };
  return null;
}

export function checkRequired(value: string): Problem | null {
  return value === "" ? { key: "required" } : null;
}

export function checkNewPassword(value: string): Problem | null {
  if (value === "") return { key: "required" };
  if (value.length < minPasswordLength)
    return { key: "passwordMin", values: { min: minPasswordLength } };
  if (value.length > maxPasswordLength)
    return { key: "passwordMax", values: { max: maxPasswordLength } };
  return null;
}

export function checkRepeat(password: string, repeat: string): Problem | null {
  if (repeat === "") return { key: "required" };
  return password === repeat ? null : { key: "passwordMatch" };
}

export function checkName(value: string): Problem | null {
  return value.trim().length > maxNameLength ? { key: "nameMax" } : null;
}

export function checkTimeZone(value: string, offered: readonly string[]): Problem | null {
  return offered.includes(value) ? null : { key: "timezone" };
}

export function checkTerms(accepted: boolean): Problem | null {
  return accepted ? null : { key: "terms" };
}

export type Problems<F extends string> = Partial<Record<F, Problem>>;

export function collectProblems<F extends string>(checks: Record<F, Problem | null>): Problems<F> {
  const found: Problems<F> = {};
  for (const [field, problem] of Object.entries(checks) as [F, Problem | null][]) {
    if (problem) found[field] = problem;
  }
  return found;
}
