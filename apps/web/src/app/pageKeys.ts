import type { ContentWidth } from "../tools/declaration";
import { tools, type ToolPageKey } from "../tools";

export type { ContentWidth };

export type PageKey = "dashboard" | "settings" | "support" | "about" | ToolPageKey | "fallback";

interface PageEntry {
  prefix: string;
  key: PageKey;
  width: ContentWidth;
}

// The app's own pages; each tool declares its page.
const pages: readonly PageEntry[] = [
  { prefix: "/settings", key: "settings", width: "standard" },
  { prefix: "/support", key: "support", width: "standard" },
  { prefix: "/about", key: "about", width: "standard" },
  ...tools.map((tool) => tool.page),
];

const widths = new Map<PageKey, ContentWidth>([
  ["dashboard", "full"],
  ...pages.map((page): [PageKey, ContentWidth] => [page.key, page.width]),
]);

export function pageKeyOf(pathname: string): PageKey {
  const path = pathname.replace(/\/+$/, "") || "/";
  if (path === "/") return "dashboard";
  for (const { prefix, key } of pages) {
    if (path === prefix || path.startsWith(`${prefix}/`)) return key;
  }
  return "fallback";
}

export function contentWidthOf(key: PageKey): ContentWidth {
  return widths.get(key) ?? "standard";
}

/** Whether a navigation entry is the current page: its own path, or a page below it (`/` only for itself). */
export function isCurrentEntry(pathname: string, target: string): boolean {
  const path = pathname.replace(/\/+$/, "") || "/";
  if (target === "/") return path === "/";
  return path === target || path.startsWith(`${target}/`);
}
