// Every tool of the app. A new tool adds one line here; the router, the page
// frame, the translations, batching, the change feed, the error codes, the
// pings and the floating windows read this list.
import type { ToolDeclaration } from "./declaration";
import { budgetPlannerTool } from "./budget-planner/tool";
import { burnItTool } from "./burn-it/tool";
import { giftsTool } from "./gifts/tool";
import { habitTrackerTool } from "./habit-tracker/tool";
import { littleWinsTool } from "./little-wins/tool";
import { memoryShelfTool } from "./memory-shelf/tool";
import { pocketTool } from "./pocket/tool";
import { pomodoroTimerTool } from "./pomodoro-timer/tool";
import { studyDeskTool } from "./study-desk/tool";
import { studyLogTool } from "./study-log/tool";
import { todoTool } from "./todo/tool";
import { upcomingTools } from "./upcoming";

export const tools = [
  pocketTool,
  todoTool,
  habitTrackerTool,
  giftsTool,
  pomodoroTimerTool,
  studyLogTool,
  studyDeskTool,
  burnItTool,
  memoryShelfTool,
  littleWinsTool,
  budgetPlannerTool,
  ...upcomingTools,
] as const;

type Tool = (typeof tools)[number];

export type ToolPageKey = Tool["page"]["key"];
export type ToolErrorCode = Tool["errorCodes"][number];
export type ToolPingKey = Extract<Tool, { ping: string }>["ping"];
export type ToolNamespace = Extract<Tool, { namespace: object }>["namespace"]["name"];

/** The same list, read as plain declarations. */
export const toolDeclarations: readonly ToolDeclaration[] = tools;

export const toolErrorCodes: readonly ToolErrorCode[] = tools.flatMap((tool) => tool.errorCodes);

export const toolPingKeys: readonly ToolPingKey[] = tools.flatMap((tool) =>
  "ping" in tool ? [tool.ping] : [],
);
