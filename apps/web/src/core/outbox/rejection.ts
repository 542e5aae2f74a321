import type { ApiError } from "../api/errors";
import type { RejectionRecord, ResultProblem } from "./types";

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/** A problem body inside a delivery result, read only for members of the right kind. */
export function readResultProblem(body: unknown): ResultProblem | null {
  if (!isRecord(body)) return null;
  const problem: ResultProblem = {};
  if ("type" in body) problem.type = body.type;
  if (typeof body.title === "string") problem.title = body.title;
  if (typeof body.status === "number") problem.status = body.status;
  if (typeof body.code === "string") problem.code = body.code;
  if (typeof body.detail === "string") problem.detail = body.detail;
  if (isRecord(body.errors)) problem.errors = body.errors;
  return problem;
}

/** The first field message: the first value of `errors` that is a list starting with a text. */
export function firstFieldMessage(errors: unknown): string | undefined {
  if (!isRecord(errors)) return undefined;
  for (const messages of Object.values(errors)) {
    if (Array.isArray(messages) && typeof messages[0] === "string") return messages[0];
  }
  return undefined;
}

/**
 * What the refusal says beyond its title. The service sends an empty `detail`
 * with a validation failure and keeps the reason in the field messages, so an
 * empty detail counts as none.
 */
function detailOf(detail: string | undefined, errors: unknown): string | undefined {
  return detail || firstFieldMessage(errors);
}

export function rejectionFromResult(status: unknown, body: unknown): RejectionRecord {
  const problem = readResultProblem(body);
  return {
    status: typeof status === "number" ? status : 422,
    code: problem?.code ?? "unknown",
    title: problem?.title,
    detail: detailOf(problem?.detail, problem?.errors),
    problem,
  };
}

export function rejectionFromError(error: ApiError): RejectionRecord {
  const problem = error.problem
    ? readResultProblem({ ...error.problem.extensions, ...error.problem })
    : null;
  return {
    status: error.status,
    code: error.rawCode ?? error.code,
    title: error.title,
    detail: detailOf(error.detail, error.problem?.errors),
    problem,
  };
}
