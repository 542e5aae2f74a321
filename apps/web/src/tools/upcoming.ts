// Tools whose pages are not built yet. Their addresses, query keys, service
// paths and tables are fixed already, so they are declared here as data; a
// tool that gets built moves its entry into its own folder's `tool.ts`.
import { choiceKey, textKey, withoutEmpty, type RawSearch } from "../app/search";
import type { ToolDeclaration } from "./declaration";

const monthPattern = /^\d{4}-(0[1-9]|1[0-2])$/;
const datePattern = /^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$/;
const categoryIdPattern = /^[0-9a-fA-F-]{36}$/;

export const plannerPeriods = ["month", "3m", "6m", "12m", "year", "all", "custom"] as const;
export const transactionKinds = ["income", "expense", "savings", "debt_payment"] as const;
export const giftTabs = ["gifts", "people", "occasions", "ideas"] as const;

export interface PlannerSearch {
  p?: Exclude<(typeof plannerPeriods)[number], "month">;
  m?: string;
  from?: string;
  to?: string;
}
export function plannerSearch(raw: RawSearch): PlannerSearch {
  const chosen = choiceKey(raw.p, plannerPeriods);
  const p = chosen === "month" ? undefined : chosen;
  const month = textKey(raw.m);
  const date = (value: unknown) => {
    const text = textKey(value);
    return text && datePattern.test(text) ? text : undefined;
  };
  return withoutEmpty({
    p,
    m: !p && month && monthPattern.test(month) ? month : undefined,
    from: p === "custom" ? date(raw.from) : undefined,
    to: p === "custom" ? date(raw.to) : undefined,
  });
}

export interface TransactionsSearch extends PlannerSearch {
  q?: string;
  kind?: (typeof transactionKinds)[number];
  category?: string;
}
export function transactionsSearch(raw: RawSearch): TransactionsSearch {
  const category = textKey(raw.category, 36);
  return withoutEmpty({
    ...plannerSearch(raw),
    q: textKey(raw.q, 120),
    kind: choiceKey(raw.kind, transactionKinds),
    category:
      category === "none" || (category && categoryIdPattern.test(category)) ? category : undefined,
  });
}

export const cornellSearch = (raw: RawSearch): { page?: string } =>
  withoutEmpty({ page: textKey(raw.page) });
export const winsSearch = (raw: RawSearch): { jar?: string } =>
  withoutEmpty({ jar: textKey(raw.jar, 64) });
export const giftsSearch = (raw: RawSearch): { tab?: (typeof giftTabs)[number] } =>
  withoutEmpty({ tab: choiceKey(raw.tab, giftTabs) });
export const topicSearch = (raw: RawSearch): { topic?: string } =>
  withoutEmpty({ topic: textKey(raw.topic, 64) });

const financeList = (table: string, what: string) =>
  ({ table, merge: "list", queryKeys: [["finance", what]] }) as const;

export const upcomingTools = [
  {
    id: "budget-planner",
    routes: [
      {
        path: "/tools/budget-planner",
        search: plannerSearch,
        children: [
          ...[
            "/",
            "/budgets",
            "/categories",
            "/debts",
            "/insights",
            "/recurring",
            "/reports",
            "/savings",
            "/settings",
          ].map((path) => ({ path })),
          { path: "/transactions", search: transactionsSearch },
        ],
      },
    ],
    page: { key: "budgetPlanner", prefix: "/tools/budget-planner", width: "wide" },
    namespace: { name: "budget", atStart: true },
    queryRoot: "finance",
    servicePaths: ["/finance"],
    feed: [
      financeList("finance_settings", "settings"),
      financeList("finance_categories", "categories"),
      financeList("finance_transactions", "transactions"),
      financeList("finance_recurring_rules", "rules"),
      financeList("finance_budget_versions", "budgets"),
      financeList("finance_budget_overrides", "budgets"),
      financeList("finance_savings_goals", "goals"),
      financeList("finance_debts", "debts"),
      financeList("finance_debt_charges", "debts"),
    ],
    errorCodes: ["goal_balance_negative", "debt_overpaid", "category_in_use"],
  },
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
    id: "pomodoro-timer",
    routes: [{ path: "/tools/pomodoro-timer" }],
    page: { key: "pomodoroTimer", prefix: "/tools/pomodoro-timer", width: "standard" },
    servicePaths: [],
    feed: [],
    errorCodes: [],
    floats: [{ path: "/pomodoro" }],
  },
  {
    id: "study-log",
    routes: [{ path: "/tools/study-log" }],
    page: { key: "studyLog", prefix: "/tools/study-log", width: "standard" },
    namespace: { name: "studyLog", atStart: false },
    queryRoot: "study-log",
    servicePaths: ["/study-log"],
    feed: [],
    errorCodes: [],
  },
  {
    id: "little-wins",
    routes: [{ path: "/tools/little-wins", search: winsSearch }],
    page: { key: "littleWins", prefix: "/tools/little-wins", width: "standard" },
    namespace: { name: "wins", atStart: true },
    queryRoot: "wins",
    servicePaths: ["/wins"],
    ping: "qm.wins.ping",
    feed: [],
    errorCodes: ["wins_deleted", "wins_jar_full", "wins_jar_closed"],
    floats: [{ path: "/wins", solid: true }],
  },
  {
    id: "memory-shelf",
    routes: [{ path: "/tools/memory-shelf" }],
    page: { key: "memoryShelf", prefix: "/tools/memory-shelf", width: "standard" },
    servicePaths: [],
    feed: [],
    errorCodes: [],
  },
  {
    id: "burn-it",
    routes: [{ path: "/tools/burn-it" }],
    page: { key: "burnIt", prefix: "/tools/burn-it", width: "standard" },
    namespace: { name: "burn", atStart: true },
    queryRoot: "burn",
    servicePaths: ["/burn"],
    feed: [],
    errorCodes: [],
  },
  {
    id: "cornell-notes",
    routes: [{ path: "/tools/cornell-notes", search: cornellSearch }],
    page: { key: "cornellNotes", prefix: "/tools/cornell-notes", width: "standard" },
    servicePaths: ["/cornell"],
    feed: [],
    errorCodes: [],
  },
  {
    id: "gifts",
    routes: [
      {
        path: "/tools/gifts",
        children: [{ path: "/", search: giftsSearch }, { path: "/people/$personId" }],
      },
    ],
    page: { key: "gifts", prefix: "/tools/gifts", width: "standard" },
    namespace: { name: "gifts", atStart: true },
    queryRoot: "gifts",
    servicePaths: ["/gifts"],
    feed: [],
    errorCodes: [],
  },
] as const satisfies readonly ToolDeclaration[];
