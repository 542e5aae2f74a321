export const namespaces = [
  "about",
  "auth",
  "budget",
  "burn",
  "common",
  "dashboard",
  "errors",
  "gifts",
  "habits",
  "pocket",
  "redacted",
  "settings",
  "study",
  "studyLog",
  "support",
  "todo",
  "wins",
] as const;

export type Namespace = (typeof namespaces)[number];

export const defaultNamespace: Namespace = "common";

// Everything a first screen may need; the rest loads when a page first asks.
export const startNamespaces: readonly Namespace[] = [
  "common",
  "auth",
  "dashboard",
  "settings",
  "support",
  "errors",
  "habits",
  "budget",
  "study",
  "wins",
  "burn",
  "about",
  "pocket",
  "gifts",
];
