import { isApiError } from "./errors";

/** Service field name → the form's own field name. */
export type FieldMap<F extends string> = Readonly<Record<string, F>>;

/** What a form offers to show a field error (a react-hook-form form fits). */
export interface FieldErrorTarget<F extends string> {
  setError(
    name: F,
    error: { type: "server"; message: string },
    options?: { shouldFocus?: boolean },
  ): void;
}

/** The first message per mapped field of a 422 answer, in the answer's order. */
export function mapFieldErrors<F extends string>(
  error: unknown,
  fieldMap: FieldMap<F>,
): [F, string][] {
  if (!isApiError(error) || error.status !== 422) return [];
  const mapped: [F, string][] = [];
  for (const [serviceField, messages] of Object.entries(error.fieldErrors)) {
    const field = Object.hasOwn(fieldMap, serviceField) ? fieldMap[serviceField] : undefined;
    const first = messages[0];
    if (field !== undefined && first) mapped.push([field, first]);
  }
  return mapped;
}

export function hasFieldErrors<F extends string>(error: unknown, fieldMap: FieldMap<F>): boolean {
  return mapFieldErrors(error, fieldMap).length > 0;
}

/**
 * Puts each field's first service message on the form and focuses the first
 * such field. Tells whether any applied; when none did, the form shows the
 * general sentence instead.
 */
export function applyFieldErrors<F extends string>(
  error: unknown,
  fieldMap: FieldMap<F>,
  form: FieldErrorTarget<F>,
): boolean {
  const mapped = mapFieldErrors(error, fieldMap);
  mapped.forEach(([field, message], index) => {
    form.setError(field, { type: "server", message }, { shouldFocus: index === 0 });
  });
  return mapped.length > 0;
}
