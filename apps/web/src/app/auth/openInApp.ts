// The desktop scheme's address for the page a mail link opened in a browser.
const appRoutes = new Set(["/", "/login", "/reset-password", "/verify-email", "/settings/privacy"]);

export function openInAppAddress(
  scheme: string,
  pathname: string,
  search: Record<string, unknown>,
): string | null {
  if (!appRoutes.has(pathname)) return null;
  const route = pathname === "/" ? "app/" : pathname.slice(1);
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(search)) {
    if (typeof value === "string" && value !== "") params.set(key, value);
  }
  const query = params.toString();
  return `${scheme}://${route}${query ? `?${query}` : ""}`;
}

/** The web site's page for a language: `{site}/de/terms/` in German, else `{site}/terms/`. */
export function sitePage(siteUrl: string, language: string, page: "terms" | "privacy"): string {
  return `${siteUrl}${language.startsWith("de") ? "/de" : ""}/${page}/`;
}
