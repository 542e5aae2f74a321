import type { ToolDeclaration } from "../declaration";

export const burnItTool = {
  id: "burn-it",
  routes: [
    {
      path: "/tools/burn-it",
      page: () => import("./BurnItPage").then((module) => ({ default: module.BurnItPage })),
    },
  ],
  page: { key: "burnIt", prefix: "/tools/burn-it", width: "standard" },
  namespace: { name: "burn", atStart: true },
  queryRoot: "burn",
  servicePaths: ["/burn"],
  feed: [],
  errorCodes: [],
} as const satisfies ToolDeclaration;
