import { describe, expect, it } from "vitest";
import {
  ApiError,
  apiErrorFromAnswer,
  type ApiErrorInit,
  codeForStatus,
  decodeProblem,
  isApiError,
  parseRetryAfter,
} from "./errors";
import { readCookieFrom } from "./client";
import { describeRefusal } from "./describeError";

const now = Date.parse("2026-05-10T12:00:00Z");

describe("retry-after", () => {
  it.each([
    [null, undefined],
    ["", undefined],
    ["0", 0],
    ["120", 120],
    ["2.5", 3],
    ["-4", 0],
    ["Sun, 10 May 2026 11:59:00 GMT", 0],
    ["Sun, 10 May 2026 12:01:30 GMT", 90],
    ["soon", undefined],
  ])("%j gives %j seconds", (header, expected) => {
    expect(parseRetryAfter(header, now)).toBe(expected);
  });
});

describe("error codes", () => {
  it.each([
    [400, "bad_request"],
    [401, "unauthenticated"],
    [403, "forbidden"],
    [404, "not_found"],
    [405, "method_not_allowed"],
    [409, "conflict"],
    [419, "csrf_token_mismatch"],
    [422, "validation_failed"],
    [429, "rate_limited"],
    [503, "service_unavailable"],
    [500, "server_error"],
    [502, "server_error"],
    [418, "unexpected_response"],
    [302, "unexpected_response"],
  ])("status %d maps to %s", (status, code) => {
    expect(codeForStatus(status)).toBe(code);
  });

  const json = new Headers({ "content-type": "application/problem+json" });
  it.each([
    [422, { code: "todo_deleted" }, "todo_deleted", "todo_deleted"],
    [422, { code: "shelf_on_fire" }, "validation_failed", "shelf_on_fire"],
    [409, { code: 42 }, "conflict", undefined],
    [500, { title: "Boom" }, "server_error", undefined],
  ])("status %d with body %j keeps %s", (status, body, code, rawCode) => {
    const error = apiErrorFromAnswer(status, json, JSON.stringify(body), now);
    expect(error).toMatchObject({ status, code, rawCode });
  });

  it("reads the problem body only when the answer says it is JSON", () => {
    const body = JSON.stringify({ code: "todo_deleted", title: "Gone" });
    const error = apiErrorFromAnswer(422, new Headers({ "content-type": "text/plain" }), body);
    expect(error).toMatchObject({ code: "validation_failed", rawCode: undefined });
    expect(error.problem).toBeUndefined();
    expect(apiErrorFromAnswer(500, json, "<html>").problem).toBeUndefined();
  });
});

describe("problem bodies", () => {
  it("keeps members of the expected kinds and the rest as extensions", () => {
    expect(
      decodeProblem({
        type: "about:blank",
        message: "The given data was invalid.",
        status: "422",
        code: "validation_failed",
        detail: 7,
        errors: { email: ["Taken."], name: [] },
        jar_id: "j1",
      }),
    ).toEqual({
      type: "about:blank",
      title: "The given data was invalid.",
      code: "validation_failed",
      errors: { email: ["Taken."], name: [] },
      extensions: { jar_id: "j1" },
    });
  });

  it.each([[[1, 2, 3]], [{ email: [1, 2] }], [{ email: "Taken." }], [["Taken."]], [null]])(
    "drops field errors of the wrong shape: %j",
    (errors) => {
      const error = apiErrorFromAnswer(
        422,
        new Headers({ "content-type": "application/json" }),
        JSON.stringify({ errors }),
      );
      expect(error.fieldErrors).toEqual({});
      expect(error.problem?.errors).toBeUndefined();
    },
  );

  it("prefers the title over message", () => {
    expect(decodeProblem({ title: "A", message: "B" })?.title).toBe("A");
    expect(decodeProblem([1])).toBeUndefined();
  });
});

describe("ApiError", () => {
  it.each([
    [0, "network_error", true, true, false],
    [0, "aborted", false, true, false],
    [429, "rate_limited", false, true, true],
    [500, "server_error", false, true, false],
    [503, "service_unavailable", false, true, false],
    [404, "not_found", false, false, true],
    [422, "validation_failed", false, false, true],
  ] as const)("status %d %s: network %s, retryable %s, client %s", (status, code, ...tests) => {
    const error = new ApiError({ status, code });
    expect([error.isNetworkError, error.isRetryable, error.isClientError]).toEqual(tests);
  });

  it("is an Error named ApiError whose message is the title, else the code", () => {
    const cause = new TypeError("fetch failed");
    const error = new ApiError({ status: 0, code: "network_error", cause });
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe("ApiError");
    expect(error.message).toBe("network_error");
    expect(error.cause).toBe(cause);
    expect(new ApiError({ status: 404, code: "not_found", title: "No jar" }).message).toBe(
      "No jar",
    );
    expect(isApiError(error)).toBe(true);
    expect(isApiError(new Error("x"))).toBe(false);
  });
});

describe("a refused write's notice", () => {
  const translate = (key: string) =>
    ({
      "errors:codes.validation_failed": "Please check the highlighted fields.",
      "errors:codes.not_found": "This no longer exists.",
    })[key] ?? "";
  it.each([
    [
      "the detail of invalid input",
      { status: 422, code: "validation_failed", detail: "Too long.", fieldErrors: { note: ["x"] } },
      "Too long.",
    ],
    [
      "else its first field message",
      { status: 422, code: "validation_failed", fieldErrors: { a: [], note: ["Too long."] } },
      "Too long.",
    ],
    [
      "else the code's sentence",
      { status: 422, code: "validation_failed" },
      "Please check the highlighted fields.",
    ],
    [
      "another code's sentence",
      { status: 404, code: "not_found", detail: "x" },
      "This no longer exists.",
    ],
  ] as [string, ApiErrorInit, string][])("says %s", (_, init, text) => {
    expect(describeRefusal(new ApiError(init), translate)).toBe(text);
  });
});

describe("cookies", () => {
  it.each([
    ["a=1; XSRF-TOKEN=ab%2Bc%3D; b=2", "ab+c="],
    ["XSRF-TOKEN=first;XSRF-TOKEN=second", "first"],
    ["MY-XSRF-TOKEN=no; other=1", undefined],
    ["", undefined],
    ["XSRF-TOKEN=%E0%A4%A", "%E0%A4%A"],
  ])("%j holds %j", (text, expected) => {
    expect(readCookieFrom(text, "XSRF-TOKEN")).toBe(expected);
  });
});
