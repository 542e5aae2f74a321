// The budget planner declares itself: its sections under one frame, its
// reads under ["finance", …], the change-feed tables and its service codes.
import { config } from "../../core/config";
import type { LazyPage, ToolDeclaration } from "../declaration";
import { plannerSearch, transactionsSearch } from "./model/period";

const frame: LazyPage = () => import("./BudgetPlannerPage");

const financeList = (table: string, what: string) =>
  ({ table, merge: "list", queryKeys: [["finance", what]] }) as const;

export const budgetPlannerTool = {
  id: "budget-planner",
  routes: [
    {
      path: "/tools/budget-planner",
      page: frame,
      search: plannerSearch,
      children: [
        { path: "/", page: () => import("./sections/OverviewSection") },
        { path: "/budgets", page: () => import("./sections/BudgetsSection") },
        { path: "/savings", page: () => import("./sections/SavingsSection") },
        { path: "/debts", page: () => import("./sections/DebtsSection") },
        { path: "/reports", page: () => import("./sections/ReportsSection") },
        { path: "/insights", page: () => import("./sections/InsightsSection") },
        { path: "/categories", page: () => import("./sections/CategoriesSection") },
        { path: "/recurring", page: () => import("./sections/RecurringSection") },
        { path: "/settings", page: () => import("./sections/SettingsSection") },
        {
          path: "/transactions",
          page: () => import("./sections/TransactionsSection"),
          search: transactionsSearch,
        },
      ],
    },
    // The dashboard widgets on their own, for development and browser tests.
    ...(config.mode === "local" || config.mode === "e2e"
      ? [{ path: "/dev/planner-widgets", page: () => import("./WidgetsPreviewPage") }]
      : []),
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
} as const satisfies ToolDeclaration;
