import { ApiError, apiErrorFromAnswer, transportError } from "./errors";

export const apiPrefix = "/api/v1";
const csrfCookieName = "XSRF-TOKEN";
const csrfPath = "/sanctum/csrf-cookie";
const writeMethods = new Set(["POST", "PUT", "PATCH", "DELETE"]);

export interface TokenStore {
  get(): Promise<string | null>;
  set(token: string): Promise<void> | void;
  clear(): Promise<void> | void;
}

export type ApiAuth = { kind: "cookie" } | { kind: "bearer"; tokens: TokenStore };

export type Transport = (input: string, init: RequestInit) => Promise<Response>;

export interface ApiClientOptions {
  baseUrl: string;
  auth: ApiAuth;
  getLocale?: () => string | null | undefined;
  onUnauthenticated?: (error: ApiError) => void;
  fetch?: Transport;
  readCookie?: (name: string) => string | undefined;
}

export type QueryValue = string | number | boolean | null | undefined;

export interface RequestOptions {
  method?: string;
  /** Any JSON value; leave it out to send no body. */
  body?: unknown;
  query?: Record<string, QueryValue>;
  headers?: HeadersInit;
  signal?: AbortSignal;
  idempotencyKey?: string;
  /** Leave out the versioned prefix (for paths at the host's root). */
  unversioned?: boolean;
}

type MethodOptions = Omit<RequestOptions, "method" | "body">;

export interface ApiClient {
  /** The decoded JSON answer, or undefined for an answer without a value. */
  request<T = unknown>(path: string, options?: RequestOptions): Promise<T | undefined>;
  get<T = unknown>(path: string, options?: MethodOptions): Promise<T | undefined>;
  post<T = unknown>(path: string, body?: unknown, options?: MethodOptions): Promise<T | undefined>;
  put<T = unknown>(path: string, body?: unknown, options?: MethodOptions): Promise<T | undefined>;
  patch<T = unknown>(path: string, body?: unknown, options?: MethodOptions): Promise<T | undefined>;
  delete<T = unknown>(
    path: string,
    body?: unknown,
    options?: MethodOptions,
  ): Promise<T | undefined>;
  ensureCsrf(force?: boolean): Promise<void>;
}

/** A cookie's URL-decoded value from a `document.cookie` text. */
export function readCookieFrom(cookieText: string, name: string): string | undefined {
  for (const piece of cookieText.split(";")) {
    const trimmed = piece.trim();
    if (trimmed.startsWith(`${name}=`)) {
      const raw = trimmed.slice(name.length + 1);
      try {
        return decodeURIComponent(raw);
      } catch {
        return raw;
      }
    }
  }
  return undefined;
}

function readDocumentCookie(name: string): string | undefined {
  if (typeof document === "undefined") return undefined;
  return readCookieFrom(document.cookie, name);
}

export function buildUrl(
  baseUrl: string,
  path: string,
  query?: Record<string, QueryValue>,
  unversioned = false,
): string {
  const address = `${baseUrl}${unversioned ? "" : apiPrefix}${path}`;
  if (!query) return address;
  const at = address.indexOf("?");
  const params = new URLSearchParams(at < 0 ? "" : address.slice(at + 1));
  for (const [key, value] of Object.entries(query)) {
    if (value !== null && value !== undefined) params.set(key, String(value));
  }
  const base = at < 0 ? address : address.slice(0, at);
  const search = params.toString();
  return search ? `${base}?${search}` : base;
}

function isNoValue(status: number): boolean {
  return status === 204 || status === 205;
}

export function createApiClient(options: ApiClientOptions): ApiClient {
  const { baseUrl, auth } = options;
  const transport: Transport = options.fetch ?? ((input, init) => globalThis.fetch(input, init));
  const readCookie = options.readCookie ?? readDocumentCookie;
  const cookieMode = auth.kind === "cookie";
  let csrfRequest: Promise<void> | undefined;

  function csrfToken(): string | undefined {
    const value = readCookie(csrfCookieName);
    return value ? value : undefined;
  }

  async function readBody(response: Response, signal?: AbortSignal): Promise<string> {
    try {
      return await response.text();
    } catch (error) {
      throw transportError(error, signal);
    }
  }

  async function fetchCsrfCookie(): Promise<void> {
    let response: Response;
    try {
      response = await transport(`${baseUrl}${csrfPath}`, {
        method: "GET",
        credentials: "include",
        headers: { Accept: "application/json" },
      });
    } catch (error) {
      throw transportError(error);
    }
    const text = await readBody(response);
    if (response.status < 200 || response.status > 299) {
      throw apiErrorFromAnswer(response.status, response.headers, text);
    }
  }

  function ensureCsrf(force = false): Promise<void> {
    if (!cookieMode) return Promise.resolve();
    if (!force && csrfToken() !== undefined) return Promise.resolve();
    // Callers at the same moment share one request; the next call after it
    // settles asks again.
    csrfRequest ??= fetchCsrfCookie().finally(() => {
      csrfRequest = undefined;
    });
    return csrfRequest;
  }

  async function buildHeaders(
    request: RequestOptions,
    hasBody: boolean,
    write: boolean,
  ): Promise<Headers> {
    const headers = new Headers();
    headers.set("Accept", "application/json");
    headers.set("X-Requested-With", "XMLHttpRequest");
    new Headers(request.headers).forEach((value, name) => headers.set(name, value));
    const locale = options.getLocale?.();
    if (locale) headers.set("Accept-Language", locale);
    if (hasBody) headers.set("Content-Type", "application/json");
    if (request.idempotencyKey) headers.set("Idempotency-Key", request.idempotencyKey);
    if (auth.kind === "bearer") {
      const token = await auth.tokens.get().catch(() => null);
      if (token) headers.set("Authorization", `Bearer ${token}`);
    } else if (write) {
      const token = csrfToken();
      if (token !== undefined) headers.set("X-XSRF-TOKEN", token);
    }
    return headers;
  }

  async function send(url: string, request: RequestOptions, write: boolean): Promise<Response> {
    if (cookieMode && write) await ensureCsrf();
    const hasBody = request.body !== undefined;
    const headers = await buildHeaders(request, hasBody, write);
    try {
      return await transport(url, {
        method: request.method ?? "GET",
        headers,
        body: hasBody ? JSON.stringify(request.body) : undefined,
        credentials: cookieMode ? "include" : "omit",
        signal: request.signal,
      });
    } catch (error) {
      throw transportError(error, request.signal);
    }
  }

  async function decode<T>(response: Response, signal?: AbortSignal): Promise<T | undefined> {
    if (response.status < 200 || response.status > 299) {
      const error = apiErrorFromAnswer(
        response.status,
        response.headers,
        await readBody(response, signal),
      );
      if (response.status === 401) {
        try {
          options.onUnauthenticated?.(error);
        } catch {
          // A listener's own failure must not replace the answer's error.
        }
      }
      throw error;
    }
    if (isNoValue(response.status)) {
      await response.body?.cancel().catch(() => undefined);
      return undefined;
    }
    const text = await readBody(response, signal);
    // An empty body carries no value, whatever type it claims.
    if (text.trim() === "") return undefined;
    if (!(response.headers.get("content-type") ?? "").includes("json")) {
      throw new ApiError({ status: response.status, code: "unexpected_response" });
    }
    try {
      return JSON.parse(text) as T;
    } catch (cause) {
      throw new ApiError({ status: response.status, code: "unexpected_response", cause });
    }
  }

  async function request<T>(path: string, request: RequestOptions = {}): Promise<T | undefined> {
    const method = (request.method ?? "GET").toUpperCase();
    const write = writeMethods.has(method);
    const url = buildUrl(baseUrl, path, request.query, request.unversioned);
    const normalised = { ...request, method };
    let response = await send(url, normalised, write);
    if (cookieMode && write && response.status === 419) {
      // The CSRF token went stale: fetch a new one and try exactly once more.
      await response.body?.cancel().catch(() => undefined);
      await ensureCsrf(true);
      response = await send(url, normalised, write);
    }
    return decode<T>(response, request.signal);
  }

  return {
    request,
    get: <T>(path: string, options?: MethodOptions) =>
      request<T>(path, { ...options, method: "GET" }),
    post: <T>(path: string, body?: unknown, options?: MethodOptions) =>
      request<T>(path, { ...options, method: "POST", body }),
    put: <T>(path: string, body?: unknown, options?: MethodOptions) =>
      request<T>(path, { ...options, method: "PUT", body }),
    patch: <T>(path: string, body?: unknown, options?: MethodOptions) =>
      request<T>(path, { ...options, method: "PATCH", body }),
    delete: <T>(path: string, body?: unknown, options?: MethodOptions) =>
      request<T>(path, { ...options, method: "DELETE", body }),
    ensureCsrf,
  };
}
