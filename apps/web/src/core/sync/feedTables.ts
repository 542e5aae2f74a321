// Which cached queries each change-feed table may change, and how: read from
// the tools' declarations plus the few tables of the app's own parts.
import { dashboardDocument } from "../../dashboard/layout";
import type { FeedDocument, FeedTable } from "../../tools/declaration";
import { toolDeclarations } from "../../tools";

export interface FeedPlan {
  tables: readonly FeedTable[];
  documents: readonly FeedDocument[];
}

const appTables: readonly FeedTable[] = [
  { table: "activity_events", merge: "list", queryKeys: [["activity"]] },
];

export const appFeed: FeedPlan = {
  tables: [...appTables, ...toolDeclarations.flatMap((tool) => tool.feed)],
  documents: [dashboardDocument, ...toolDeclarations.flatMap((tool) => tool.documents ?? [])],
};

/** Every table the app knows how to merge. */
export function feedTableNames(plan: FeedPlan = appFeed): string[] {
  return [
    ...plan.tables.map((entry) => entry.table),
    ...plan.documents.flatMap((document) => document.tables),
  ];
}
