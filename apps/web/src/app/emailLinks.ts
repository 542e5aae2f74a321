import type { VerifyStatus } from "./search";

/** Where a mail link landing on `/` belongs: the confirm page with its status, or nowhere. */
export function emailLinkStatus(search: Record<string, unknown>): VerifyStatus | null {
  const verified = search.verified;
  if (typeof verified === "string") {
    if (verified === "1") return "verified";
    if (verified === "expired") return "expired";
    return "invalid";
  }
  const change = search.email_change;
  if (typeof change === "string") {
    if (change === "1") return "email-changed";
    if (change === "expired") return "email-change-expired";
    if (change === "email_taken") return "email-change-taken";
    return "email-change-invalid";
  }
  return null;
}
