// Tools whose pages are not built yet. Their addresses, query keys, service
// paths and tables are fixed already, so they are declared here as data; a
// tool that gets built moves its entry into its own folder's `tool.ts`.
import { textKey, withoutEmpty, type RawSearch } from "../app/search";
import type { ToolDeclaration } from "./declaration";

export const cornellSearch = (raw: RawSearch): { page?: string } =>
  withoutEmpty({ page: textKey(raw.page) });

export const upcomingTools = [
  {
    id: "cornell-notes",
    routes: [{ path: "/tools/cornell-notes", search: cornellSearch }],
    page: { key: "cornellNotes", prefix: "/tools/cornell-notes", width: "standard" },
    servicePaths: ["/cornell"],
    feed: [],
    errorCodes: [],
  },
] as const satisfies readonly ToolDeclaration[];
