import { choiceKey, withoutEmpty, type RawSearch } from "../../app/search";
import type { ToolDeclaration } from "../declaration";

export const giftTabs = ["gifts", "people", "occasions", "ideas"] as const;
export type GiftTab = (typeof giftTabs)[number];

export const giftsSearch = (raw: RawSearch): { tab?: GiftTab } =>
  withoutEmpty({ tab: choiceKey(raw.tab, giftTabs) });

export const giftsPingKey = "qm.gifts.ping";

/** The places the gift list's tour points at. */
export const giftTourTargets = ["stats", "add", "tabs", "side", "discreet", "look"] as const;

export const giftsTool = {
  id: "gifts",
  routes: [
    {
      path: "/tools/gifts",
      children: [
        {
          path: "/",
          search: giftsSearch,
          page: () => import("./GiftsPage").then((module) => ({ default: module.GiftsPage })),
        },
        {
          path: "/people/$personId",
          page: () => import("./PersonPage").then((module) => ({ default: module.PersonPage })),
        },
      ],
    },
  ],
  page: { key: "gifts", prefix: "/tools/gifts", width: "standard" },
  namespace: { name: "gifts", atStart: true },
  queryRoot: "gifts",
  servicePaths: ["/gifts"],
  ping: giftsPingKey,
  // The board is not in the change feed: other windows hear of a change by the ping.
  feed: [],
  errorCodes: [],
} as const satisfies ToolDeclaration;
