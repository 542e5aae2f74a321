// Tools whose pages are not built yet. Their addresses, query keys, service
// paths and tables are fixed already, so they are declared here as data; a
// tool that gets built moves its entry into its own folder's `tool.ts`.
import { textKey, withoutEmpty, type RawSearch } from "../app/search";
import type { ToolDeclaration } from "./declaration";

export const cornellSearch = (raw: RawSearch): { page?: string } =>
  withoutEmpty({ page: textKey(raw.page) });
export const topicSearch = (raw: RawSearch): { topic?: string } =>
  withoutEmpty({ topic: textKey(raw.topic, 64) });

export const upcomingTools = [
  {
    id: "study-desk",
    routes: [
      {
        path: "/tools/study-desk",
        children: [
          { path: "/" },
          { path: "/exams" },
          { path: "/areas/$areaId" },
          { path: "/topics/$topicId" },
        ],
      },
    ],
    page: { key: "studyDesk", prefix: "/tools/study-desk", width: "wide" },
    namespace: { name: "study", atStart: true },
    queryRoot: "study",
    servicePaths: ["/study"],
    ping: "qm.study.ping.session",
    feed: [],
    errorCodes: [
      "study_deleted",
      "study_session_running",
      "study_session_ended",
      "study_notes_outdated",
    ],
    floats: [
      { path: "/notes", search: topicSearch },
      { path: "/timer", search: topicSearch },
    ],
  },
  {
    id: "cornell-notes",
    routes: [{ path: "/tools/cornell-notes", search: cornellSearch }],
    page: { key: "cornellNotes", prefix: "/tools/cornell-notes", width: "standard" },
    servicePaths: ["/cornell"],
    feed: [],
    errorCodes: [],
  },
] as const satisfies readonly ToolDeclaration[];
