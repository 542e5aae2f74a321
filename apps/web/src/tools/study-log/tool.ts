import type { ToolDeclaration } from "../declaration";

/**
 * The steps of the study log's tour (`study_log`) and the `data-tour` names
 * they point at; `desk` is on screen only while the study desk is offered.
 */
export const studyLogTourSteps = [
  { id: "session", target: "session", task: "session" },
  { id: "desk", target: "desk" },
  { id: "timer", target: "timer" },
  { id: "periods", target: "periods" },
  { id: "chart", target: "chart", task: "chart" },
  { id: "add", target: "add", task: "add" },
  { id: "list", target: "list" },
  { id: "finish" },
] as const;

/** The session step's task: a new area typed since the step opened. */
export const typedNewArea = (atOpen: string, now: string) => now.trim() !== "" && now !== atOpen;

export const studyLogTool = {
  id: "study-log",
  routes: [
    {
      path: "/tools/study-log",
      page: () => import("./StudyLogPage").then((module) => ({ default: module.StudyLogPage })),
    },
  ],
  page: { key: "studyLog", prefix: "/tools/study-log", width: "standard" },
  namespace: { name: "studyLog", atStart: false },
  queryRoot: "study-log",
  servicePaths: ["/study-log"],
  feed: [],
  errorCodes: [],
} as const satisfies ToolDeclaration;
