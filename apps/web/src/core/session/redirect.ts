// Where a person may be sent after signing in. Anything that could leave the
// app, smuggle a second origin through encoding, or land on a page that makes
// no sense to return to falls back.
const placeholderOrigin = "https://app.quillmoor.invalid";
const maxLength = 2048;
const maxDecodes = 3;

const allowedPaths = new Set([
  "/",
  "/support",
  "/settings",
  "/settings/account",
  "/settings/appearance",
  "/settings/privacy",
]);
const habitTrackerPath = /^\/tools\/habit-tracker(\/[a-z0-9-]+)*$/;

function hasControlOrBackslash(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code <= 31 || code === 127 || code === 92) return true;
  }
  return false;
}

function isAllowedPath(path: string): boolean {
  return allowedPaths.has(path) || habitTrackerPath.test(path);
}

export function sanitizeRedirect(target: unknown, fallback = "/"): string {
  if (typeof target !== "string" || target.length < 1 || target.length > maxLength) return fallback;
  if (!target.startsWith("/") || target.startsWith("//")) return fallback;
  let decoded = target;
  for (let round = 0; round < maxDecodes && decoded.includes("%"); round += 1) {
    try {
      decoded = decodeURIComponent(decoded);
    } catch {
      return fallback;
    }
  }
  if (hasControlOrBackslash(target) || hasControlOrBackslash(decoded)) return fallback;
  if (decoded.startsWith("//")) return fallback;
  let url: URL;
  try {
    url = new URL(target, placeholderOrigin);
  } catch {
    return fallback;
  }
  if (url.origin !== placeholderOrigin) return fallback;
  const path = url.pathname === "/" ? "/" : url.pathname.replace(/\/+$/, "") || "/";
  if (!isAllowedPath(path)) return fallback;
  return `${path}${url.search}${url.hash}`;
}

/** The address the page shows now, as a redirect target. */
export function currentAddress(location: Pick<Location, "pathname" | "search" | "hash">): string {
  return `${location.pathname}${location.search}${location.hash}`;
}
