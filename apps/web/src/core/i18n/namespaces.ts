import { tools, type ToolNamespace } from "../../tools";

// The app's own namespaces; each tool brings its own through its declaration.
const appNamespaces = [
  "about",
  "auth",
  "common",
  "dashboard",
  "errors",
  "redacted",
  "settings",
  "support",
] as const;

export type Namespace = (typeof appNamespaces)[number] | ToolNamespace;

const toolNamespaces = tools.flatMap((tool) => ("namespace" in tool ? [tool.namespace] : []));

export const namespaces: readonly Namespace[] = [
  ...appNamespaces,
  ...toolNamespaces.map((namespace) => namespace.name),
];

export const defaultNamespace: Namespace = "common";

// Everything a first screen may need; the rest loads when a page first asks.
export const startNamespaces: readonly Namespace[] = [
  "common",
  "auth",
  "dashboard",
  "settings",
  "support",
  "errors",
  "about",
  ...toolNamespaces.filter((namespace) => namespace.atStart).map((namespace) => namespace.name),
];
