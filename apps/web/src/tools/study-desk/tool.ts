import { textKey, withoutEmpty, type RawSearch } from "../../app/search";
import type { ToolDeclaration } from "../declaration";

export const topicSearch = (raw: RawSearch): { topic?: string } =>
  withoutEmpty({ topic: textKey(raw.topic, 64) });

/** The places the study desk's tour points at. */
export const studyTourTargets = [
  "library",
  "area",
  "cards",
  "search",
  "openArea",
  "topic",
  "openTopic",
  "workspace",
  "goal",
  "pair",
  "tasks",
  "status",
  "session",
  "running",
  "float",
  "notes",
  "editor",
  "toolbar",
] as const;

export const studyDeskTool = {
  id: "study-desk",
  routes: [
    {
      path: "/tools/study-desk",
      children: [
        {
          path: "/",
          page: () => import("./LibraryPage").then((module) => ({ default: module.LibraryPage })),
        },
        {
          path: "/exams",
          page: () => import("./ExamsPage").then((module) => ({ default: module.ExamsPage })),
        },
        {
          path: "/areas/$areaId",
          page: () => import("./AreaPage").then((module) => ({ default: module.AreaPage })),
        },
        {
          path: "/topics/$topicId",
          page: () => import("./TopicPage").then((module) => ({ default: module.TopicPage })),
        },
      ],
    },
  ],
  page: { key: "studyDesk", prefix: "/tools/study-desk", width: "wide" },
  namespace: { name: "study", atStart: true },
  queryRoot: "study",
  servicePaths: ["/study"],
  ping: "qm.study.ping.session",
  // The library holds rows of several tables: other windows hear of changes by the ping.
  feed: [],
  errorCodes: [
    "study_deleted",
    "study_session_running",
    "study_session_ended",
    "study_notes_outdated",
  ],
  floats: [
    { path: "/notes", search: topicSearch },
    {
      path: "/timer",
      search: topicSearch,
      page: () => import("./FloatTimerPage").then((module) => ({ default: module.FloatTimerPage })),
    },
  ],
} as const satisfies ToolDeclaration;
