const batchRoots = [
  "/habits",
  "/finance",
  "/dashboard",
  "/study",
  "/study-log",
  "/wins",
  "/burn",
  "/todo",
  "/pocket",
  "/gifts",
  "/cornell",
];

/** A service path as the client takes it: one leading slash, no versioned prefix. */
export function normaliseMutationPath(path: string): string {
  return `/${path.replace(/^\/+/, "").replace(/^api\/v1\//, "")}`;
}

/** Whether the service takes this write in a batch; everything else goes on its own. */
export function canBatchPath(path: string): boolean {
  const normalised = normaliseMutationPath(path);
  return batchRoots.some((root) => normalised === root || normalised.startsWith(`${root}/`));
}
