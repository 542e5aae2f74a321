// Query keys each page accepts. Addresses are typed by people and pasted from
// mails, so every key is checked and anything unexpected is dropped.
export type RawSearch = Record<string, unknown>;

const defaultMaxLength = 2048;

export function textKey(value: unknown, max = defaultMaxLength): string | undefined {
  return typeof value === "string" && value.length >= 1 && value.length <= max ? value : undefined;
}

export function choiceKey<T extends string>(value: unknown, choices: readonly T[]): T | undefined {
  return typeof value === "string" && (choices as readonly string[]).includes(value)
    ? (value as T)
    : undefined;
}

export function withoutEmpty<T extends Record<string, unknown>>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export const loginReasons = ["deleted", "reset", "signed-out"] as const;
export type LoginReason = (typeof loginReasons)[number];
export const verifyStatuses = [
  "verified",
  "already-verified",
  "invalid",
  "expired",
  "email-changed",
  "email-change-invalid",
  "email-change-expired",
  "email-change-taken",
] as const;
export type VerifyStatus = (typeof verifyStatuses)[number];

export interface LoginSearch {
  redirect?: string;
  reason?: LoginReason;
}
export const loginSearch = (raw: RawSearch): LoginSearch =>
  withoutEmpty({ redirect: textKey(raw.redirect), reason: choiceKey(raw.reason, loginReasons) });

export interface RegisterSearch {
  redirect?: string;
}
export const registerSearch = (raw: RawSearch): RegisterSearch =>
  withoutEmpty({ redirect: textKey(raw.redirect) });

export interface ResetSearch {
  token?: string;
  email?: string;
}
export const resetSearch = (raw: RawSearch): ResetSearch =>
  withoutEmpty({ token: textKey(raw.token, 512), email: textKey(raw.email, 320) });

export interface VerifySearch {
  status?: VerifyStatus;
}
export const verifySearch = (raw: RawSearch): VerifySearch =>
  withoutEmpty({ status: choiceKey(raw.status, verifyStatuses) });

export interface PrivacySearch {
  export?: string;
}
export function privacySearch(raw: RawSearch): PrivacySearch {
  const value = textKey(raw.export, 64);
  return withoutEmpty({
    export: value && uuidPattern.test(value) ? value.toLowerCase() : undefined,
  });
}

/** Reads query keys as plain texts (no number or JSON guessing); a repeated key keeps its first value. */
export function parseSearchText(search: string): RawSearch {
  const params = new URLSearchParams(search.startsWith("?") ? search.slice(1) : search);
  const result: RawSearch = {};
  for (const [key, value] of params) {
    if (!(key in result)) result[key] = value;
  }
  return result;
}

export function stringifySearchText(search: RawSearch): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(search)) {
    if (value === undefined || value === null) continue;
    params.set(key, String(value));
  }
  const text = params.toString();
  return text ? `?${text}` : "";
}
