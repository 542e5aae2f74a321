// The sentence under "Could not save {label}".
import { isApiError } from "../../core/api/errors";

export const financeCodes = [
  "goal_balance_negative",
  "debt_overpaid",
  "category_in_use",
  "id_conflict",
] as const;

/**
 * The planner's own codes first (the service's raw code, else the known one),
 * then for a 422 the first message of the first field, else the general one.
 */
export function financeFailureText(
  error: unknown,
  own: (code: (typeof financeCodes)[number]) => string,
  general: (error: unknown) => string,
): string {
  if (isApiError(error)) {
    const code = error.rawCode ?? error.code;
    const known = financeCodes.find((c) => c === code);
    if (known) return own(known);
    if (error.status === 422) {
      const first = Object.values(error.fieldErrors)[0]?.[0];
      if (first) return first;
    }
  }
  return general(error);
}
