import { translateIfPresent } from "../i18n/i18n";
import { isApiError } from "./errors";

// Shown even when the translations themselves could not be loaded.
const lastResort = "Something unexpected happened. Please try again.";

type Translate = (key: string, values?: Record<string, unknown>) => string;

/** The sentence shown to the person for a failed operation, in the current language. */
export function describeError(error: unknown, translate: Translate = translateIfPresent): string {
  const unexpected = () => translate("errors:codes.unexpected_response") || lastResort;
  if (!isApiError(error)) return unexpected();
  if (error.code === "rate_limited" && error.retryAfter !== undefined && error.retryAfter > 0) {
    const text = translate("errors:rateLimitedWait", { seconds: error.retryAfter });
    if (text) return text;
  }
  return translate(`errors:codes.${error.code}`) || error.title || unexpected();
}

/**
 * The sentence under the notice of a refused write. A notice has no fields to
 * highlight, so for invalid input it says what the service said about the
 * field (its detail, else the first field message), as the outbox does for a
 * change refused later.
 */
export function describeRefusal(error: unknown, translate: Translate = translateIfPresent): string {
  if (isApiError(error) && error.code === "validation_failed") {
    const first = Object.values(error.fieldErrors).find((messages) => messages[0])?.[0];
    const said = error.detail || first;
    if (said) return said;
  }
  return describeError(error, translate);
}
