// What a tool says about itself. The router, the page frame, the translations,
// the outbox's batching, the change feed, the error model, the window pings and
// the floating windows read these declarations; a tool adds itself to
// `tools/index.ts` and edits none of them.
import type { ComponentType } from "react";
import type { ChangesByTable } from "../core/sync/feed";

export type RawSearch = Record<string, unknown>;

/** Checks a page's query keys; anything unexpected is dropped. */
export type SearchKeys = (raw: RawSearch) => object;

/** A page's module, loaded only when the page is first opened. */
export type LazyPage = () => Promise<{ default: ComponentType }>;

export interface ToolRoute {
  path: string;
  /** Without one the page says the tool is still coming. */
  page?: LazyPage;
  search?: SearchKeys;
  children?: readonly ToolRoute[];
}

export type ContentWidth = "full" | "wide" | "standard";

export interface ToolPage {
  /** Names the page in the frame and in `common:bar.pages`. */
  key: string;
  /** Every address at or below this one belongs to the page. */
  prefix: string;
  width: ContentWidth;
}

/**
 * How rows of one change-feed table reach the cache: laid over the items of
 * cached lists where that is safe (`list`), or by loading the queries again
 * (`reload`), which suits records that hold other tables' rows, such as a
 * board or a habit with its schedules.
 */
export interface FeedTable {
  table: string;
  merge: "list" | "reload";
  queryKeys: readonly (readonly string[])[];
}

/**
 * One cached record built from several tables, with its own rule for laying
 * rows over it; `merge` answers undefined when the record must load again.
 */
export interface FeedDocument {
  tables: readonly string[];
  queryKey: readonly string[];
  merge: (data: unknown, changes: ChangesByTable) => unknown;
}

export interface FloatView {
  /** Below `/float`; the window label is `float-` and the path's name. */
  path: string;
  page?: LazyPage;
  search?: SearchKeys;
  /** Drawn on its own background rather than as glass over the desktop. */
  solid?: boolean;
}

export interface ToolDeclaration {
  /** The tool's folder name and the last part of its address. */
  id: string;
  routes: readonly ToolRoute[];
  page: ToolPage;
  /** Its translation namespace, and whether the first screen loads it. */
  namespace?: { name: string; atStart: boolean };
  /** The first element of every query key the tool caches. */
  queryRoot?: string;
  /** The service paths of its writes, which the service takes in a batch. */
  servicePaths: readonly string[];
  /** The local-storage key other windows watch to load the tool again. */
  ping?: string;
  feed: readonly FeedTable[];
  documents?: readonly FeedDocument[];
  /** The service's error codes that belong to this tool. */
  errorCodes: readonly string[];
  floats?: readonly FloatView[];
}
