import type { ToolDeclaration } from "../declaration";
import { winsSearch } from "./search";

export const littleWinsTool = {
  id: "little-wins",
  routes: [
    {
      path: "/tools/little-wins",
      search: winsSearch,
      page: () => import("./LittleWinsPage").then((module) => ({ default: module.LittleWinsPage })),
    },
  ],
  page: { key: "littleWins", prefix: "/tools/little-wins", width: "standard" },
  namespace: { name: "wins", atStart: true },
  queryRoot: "wins",
  servicePaths: ["/wins"],
  ping: "qm.wins.ping",
  feed: [],
  errorCodes: ["wins_deleted", "wins_jar_full", "wins_jar_closed"],
  floats: [
    {
      path: "/wins",
      solid: true,
      page: () => import("./FloatWinsPage").then((module) => ({ default: module.FloatWinsPage })),
    },
  ],
} as const satisfies ToolDeclaration;
