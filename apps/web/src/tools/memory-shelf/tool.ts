import type { ToolDeclaration } from "../declaration";

// The shelf shows the little wins' jars and writes nothing: it reads their
// collection under ["wins"], hears their ping through it, and speaks in their
// translation namespace `wins`, which the little wins declare.
export const memoryShelfTool = {
  id: "memory-shelf",
  routes: [
    {
      path: "/tools/memory-shelf",
      page: () =>
        import("./MemoryShelfPage").then((module) => ({ default: module.MemoryShelfPage })),
    },
  ],
  page: { key: "memoryShelf", prefix: "/tools/memory-shelf", width: "standard" },
  queryRoot: "wins",
  servicePaths: [],
  feed: [],
  errorCodes: [],
} as const satisfies ToolDeclaration;

/** The places the shelf's tour points at. */
export const shelfTourTargets = ["cases", "jar", "random"] as const;
