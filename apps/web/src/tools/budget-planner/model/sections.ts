// The planner's ten sections, which one an address shows, and which links
// fit the navigation bar.
export const sectionKeys = [
  "overview",
  "transactions",
  "budgets",
  "categories",
  "recurring",
  "savings",
  "debts",
  "reports",
  "insights",
  "settings",
] as const;
export type SectionKey = (typeof sectionKeys)[number];

export const plannerBase = "/tools/budget-planner";

export function sectionPath(key: SectionKey): string {
  return key === "overview" ? plannerBase : `${plannerBase}/${key}`;
}

export function sectionOfPath(pathname: string): SectionKey {
  const path = pathname.replace(/\/+$/, "");
  return sectionKeys.find((key) => key !== "overview" && sectionPath(key) === path) ?? "overview";
}

/** Sections built so far; the others show that they are coming. */
export const builtSections: ReadonlySet<SectionKey> = new Set([
  "overview",
  "transactions",
  "budgets",
  "categories",
  "recurring",
  "savings",
  "debts",
  "settings",
  "reports",
  "insights",
]);

export const navGap = 4;
export const navPadding = 10;

/**
 * The indexes of the links shown in the bar, in section order; the rest go
 * into "More". The current section is always among them.
 */
export function visibleLinks(
  widths: readonly number[],
  moreWidth: number,
  barWidth: number,
  current: number,
): { shown: number[]; more: boolean } {
  const available = barWidth - navPadding;
  const all = widths.reduce((sum, w) => sum + w, 0) + navGap * Math.max(0, widths.length - 1);
  if (all <= available) return { shown: widths.map((_, i) => i), more: false };
  const room = available - moreWidth - navGap;
  const taken: number[] = [];
  let used = 0;
  for (const [i, w] of widths.entries()) {
    const next = used + (taken.length > 0 ? navGap : 0) + w;
    if (next > room) break;
    taken.push(i);
    used = next;
  }
  if (!taken.includes(current)) {
    const width = (list: number[]) =>
      list.reduce((sum, i) => sum + (widths[i] ?? 0), 0) + navGap * Math.max(0, list.length - 1);
    while (taken.length > 0 && width([...taken, current]) > room) taken.pop();
    taken.push(current);
    taken.sort((a, b) => a - b);
  }
  return { shown: taken, more: true };
}
