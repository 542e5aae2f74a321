import type { ToolDeclaration } from "../declaration";

export const pocketTool = {
  id: "pocket",
  routes: [
    {
      path: "/pocket",
      page: () => import("./PocketPage").then((module) => ({ default: module.PocketPage })),
    },
  ],
  page: { key: "pocket", prefix: "/pocket", width: "standard" },
  namespace: { name: "pocket", atStart: true },
  queryRoot: "pocket",
  servicePaths: ["/pocket"],
  ping: "qm.pocket.ping",
  // Not in the change feed: the windows converge through the ping.
  feed: [],
  errorCodes: [],
  floats: [
    {
      path: "/capture",
      page: () => import("./CapturePage").then((module) => ({ default: module.CapturePage })),
    },
  ],
} as const satisfies ToolDeclaration;
