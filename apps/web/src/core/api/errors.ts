// The one error type of service calls, and how answers become one.
import { toolErrorCodes, type ToolErrorCode } from "../../tools";

// Codes of the app's own parts and of the transport; each tool declares its own.
const appErrorCodes = [
  "validation_failed",
  "email_not_verified",
  "email_already_verified",
  "email_change_invalid",
  "email_taken",
  "id_conflict",
  "rate_limited",
  "export_already_running",
  "sync_mutation_not_allowed",
  "network_error",
  "unauthenticated",
  "forbidden",
  "not_found",
  "conflict",
  "csrf_token_mismatch",
  "bad_request",
  "method_not_allowed",
  "http_error",
  "server_error",
  "service_unavailable",
  "unexpected_response",
  "aborted",
] as const;

export type ApiErrorCode = (typeof appErrorCodes)[number] | ToolErrorCode;

export const knownErrorCodes: readonly ApiErrorCode[] = [...appErrorCodes, ...toolErrorCodes];

const knownCodeSet: ReadonlySet<string> = new Set(knownErrorCodes);

export function isKnownErrorCode(value: unknown): value is ApiErrorCode {
  return typeof value === "string" && knownCodeSet.has(value);
}

export function codeForStatus(status: number): ApiErrorCode {
  switch (status) {
    case 400:
      return "bad_request";
    case 401:
      return "unauthenticated";
    case 403:
      return "forbidden";
    case 404:
      return "not_found";
    case 405:
      return "method_not_allowed";
    case 409:
      return "conflict";
    case 419:
      return "csrf_token_mismatch";
    case 422:
      return "validation_failed";
    case 429:
      return "rate_limited";
    case 503:
      return "service_unavailable";
    default:
      return status >= 500 ? "server_error" : "unexpected_response";
  }
}

export type FieldErrors = Record<string, string[]>;

export interface ProblemDetails {
  type?: unknown;
  title?: string;
  status?: number;
  code?: string;
  detail?: string;
  errors?: FieldErrors;
  extensions: Record<string, unknown>;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function fieldErrorsOf(value: unknown): FieldErrors | undefined {
  if (!isRecord(value)) return undefined;
  const entries = Object.entries(value);
  const allTexts = entries.every(
    ([, messages]) =>
      Array.isArray(messages) && messages.every((message) => typeof message === "string"),
  );
  return allTexts ? (Object.fromEntries(entries) as FieldErrors) : undefined;
}

const problemMembers = new Set(["type", "title", "message", "status", "code", "detail", "errors"]);

/** Reads a problem-details body, keeping only members of the expected kinds. */
export function decodeProblem(body: unknown): ProblemDetails | undefined {
  if (!isRecord(body)) return undefined;
  const problem: ProblemDetails = { extensions: {} };
  if ("type" in body) problem.type = body.type;
  const title = typeof body.title === "string" ? body.title : body.message;
  if (typeof title === "string") problem.title = title;
  if (typeof body.status === "number") problem.status = body.status;
  if (typeof body.code === "string") problem.code = body.code;
  if (typeof body.detail === "string") problem.detail = body.detail;
  const errors = fieldErrorsOf(body.errors);
  if (errors) problem.errors = errors;
  for (const [key, value] of Object.entries(body)) {
    if (!problemMembers.has(key)) problem.extensions[key] = value;
  }
  return problem;
}

/** `retry-after` as whole seconds from now: a number of seconds, or an HTTP date. */
export function parseRetryAfter(header: string | null | undefined, now: number = Date.now()) {
  const value = header?.trim();
  if (!value) return undefined;
  if (/^[+-]?\d+(\.\d+)?$/.test(value)) return Math.max(0, Math.ceil(Number(value)));
  const date = Date.parse(value);
  if (Number.isNaN(date)) return undefined;
  return Math.max(0, Math.ceil((date - now) / 1000));
}

export interface ApiErrorInit {
  status: number;
  code: ApiErrorCode;
  rawCode?: string;
  title?: string;
  detail?: string;
  fieldErrors?: FieldErrors;
  retryAfter?: number;
  problem?: ProblemDetails;
  cause?: unknown;
}

export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly status: number;
  readonly code: ApiErrorCode;
  readonly rawCode?: string;
  readonly title?: string;
  readonly detail?: string;
  readonly fieldErrors: FieldErrors;
  readonly retryAfter?: number;
  readonly problem?: ProblemDetails;

  constructor(init: ApiErrorInit) {
    super(init.title ?? init.code, init.cause === undefined ? undefined : { cause: init.cause });
    this.status = init.status;
    this.code = init.code;
    this.rawCode = init.rawCode;
    this.title = init.title;
    this.detail = init.detail;
    this.fieldErrors = init.fieldErrors ?? {};
    this.retryAfter = init.retryAfter;
    this.problem = init.problem;
  }

  get isNetworkError(): boolean {
    return this.code === "network_error";
  }

  get isRetryable(): boolean {
    return this.status === 0 || this.status >= 500 || this.status === 429;
  }

  get isClientError(): boolean {
    return this.status >= 400 && this.status <= 499;
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}

/** The error for an answer outside 200-299, from its status, headers and body text. */
export function apiErrorFromAnswer(
  status: number,
  headers: Headers,
  bodyText: string,
  now: number = Date.now(),
): ApiError {
  let problem: ProblemDetails | undefined;
  if ((headers.get("content-type") ?? "").includes("json")) {
    try {
      problem = decodeProblem(JSON.parse(bodyText));
    } catch {
      problem = undefined;
    }
  }
  return new ApiError({
    status,
    code: isKnownErrorCode(problem?.code) ? problem.code : codeForStatus(status),
    rawCode: problem?.code,
    title: problem?.title,
    detail: problem?.detail,
    fieldErrors: problem?.errors,
    retryAfter: parseRetryAfter(headers.get("retry-after"), now),
    problem,
  });
}

/** A call that never got an answer; an abort counts as such whatever reason it carried. */
export function transportError(cause: unknown, signal?: AbortSignal | null): ApiError {
  const aborted =
    signal?.aborted === true ||
    ((cause instanceof DOMException || cause instanceof Error) && cause.name === "AbortError");
  return new ApiError({ status: 0, code: aborted ? "aborted" : "network_error", cause });
}
