import { toolDeclarations } from "../../tools";

// The app's own write paths; each tool declares its own.
const batchRoots = ["/dashboard", ...toolDeclarations.flatMap((tool) => tool.servicePaths)];

/** A service path as the client takes it: one leading slash, no versioned prefix. */
export function normaliseMutationPath(path: string): string {
  return `/${path.replace(/^\/+/, "").replace(/^api\/v1\//, "")}`;
}

/** Whether the service takes this write in a batch; everything else goes on its own. */
export function canBatchPath(path: string): boolean {
  const normalised = normaliseMutationPath(path);
  return batchRoots.some((root) => normalised === root || normalised.startsWith(`${root}/`));
}
