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

function withoutEmpty<T extends Record<string, unknown>>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const monthPattern = /^\d{4}-(0[1-9]|1[0-2])$/;
const datePattern = /^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$/;
const categoryIdPattern = /^[0-9a-fA-F-]{36}$/;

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
export const plannerPeriods = ["month", "3m", "6m", "12m", "year", "all", "custom"] as const;
export const transactionKinds = ["income", "expense", "savings", "debt_payment"] as const;
export const habitShows = ["completed", "incomplete", "archived", "waiting"] as const;
export const giftTabs = ["gifts", "people", "occasions", "ideas"] as const;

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

export interface PlannerSearch {
  p?: Exclude<(typeof plannerPeriods)[number], "month">;
  m?: string;
  from?: string;
  to?: string;
}
export function plannerSearch(raw: RawSearch): PlannerSearch {
  const chosen = choiceKey(raw.p, plannerPeriods);
  const p = chosen === "month" ? undefined : chosen;
  const month = textKey(raw.m);
  const date = (value: unknown) => {
    const text = textKey(value);
    return text && datePattern.test(text) ? text : undefined;
  };
  return withoutEmpty({
    p,
    m: !p && month && monthPattern.test(month) ? month : undefined,
    from: p === "custom" ? date(raw.from) : undefined,
    to: p === "custom" ? date(raw.to) : undefined,
  });
}

export interface TransactionsSearch extends PlannerSearch {
  q?: string;
  kind?: (typeof transactionKinds)[number];
  category?: string;
}
export function transactionsSearch(raw: RawSearch): TransactionsSearch {
  const category = textKey(raw.category, 36);
  return withoutEmpty({
    ...plannerSearch(raw),
    q: textKey(raw.q, 120),
    kind: choiceKey(raw.kind, transactionKinds),
    category:
      category === "none" || (category && categoryIdPattern.test(category)) ? category : undefined,
  });
}

export const cornellSearch = (raw: RawSearch): { page?: string } =>
  withoutEmpty({ page: textKey(raw.page) });
export const habitSearch = (
  raw: RawSearch,
): { view?: "weekly-monthly"; show?: (typeof habitShows)[number] } =>
  withoutEmpty({
    view: choiceKey(raw.view, ["weekly-monthly"] as const),
    show: choiceKey(raw.show, habitShows),
  });
export const winsSearch = (raw: RawSearch): { jar?: string } =>
  withoutEmpty({ jar: textKey(raw.jar, 64) });
export const giftsSearch = (raw: RawSearch): { tab?: (typeof giftTabs)[number] } =>
  withoutEmpty({ tab: choiceKey(raw.tab, giftTabs) });
export const topicSearch = (raw: RawSearch): { topic?: string } =>
  withoutEmpty({ topic: textKey(raw.topic, 64) });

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
