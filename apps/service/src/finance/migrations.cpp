/*
 * Declares the planner's schema as a single numbered migration. Each data table comes from one
 * template with a per-account primary key, timestamps and a soft-delete column; indexes follow.
 * Then comes the ledger of automatically booked due dates, and last a partial index over deleted
 * rows for each of the nine soft-deletable tables. The text of all steps is built once into a
 * static vector that lives as long as the service.
 */
#include "finance/install.hpp"

namespace qm::finance {

namespace {

// The columns every finance table shares, after its own.
std::string table(const char* name, const char* columns) {
  // The own columns come first and must not end in a comma, since the template appends ",\n"
  // itself. Keying on (user_id, id) makes ids unique only within an account. Deleting the user
  // removes every row by cascade. A row counts as deleted once deleted_at is set rather than being
  // removed.
  return std::string("CREATE TABLE ") + name +
         " (\n"
         "  id TEXT NOT NULL,\n"
         "  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,\n" +
         columns +
         ",\n"
         "  created_at TEXT NOT NULL,\n"
         "  updated_at TEXT NOT NULL,\n"
         "  deleted_at TEXT,\n"
         "  PRIMARY KEY (user_id, id)\n"
         ")";
}

// Indexes only rows with deleted_at set, so the index stays small while most rows are live. For
// "finance_debts" it is named finance_debts_tombstones.
std::string tombstones(const char* name) {
  return std::string("CREATE INDEX ") + name + "_tombstones ON " + name +
         "(deleted_at) WHERE deleted_at IS NOT NULL";
}

}  // namespace

// The budget planner: settings, categories, bookings, recurring rules,
// budgets, savings goals and debts.
std::vector<db::Migration> migrations() {
  // Steps are views of text that lives as long as the service.
  static const std::vector<std::string> steps = [] {
    // Each table must be created before the indexes that follow it. The unique index on
    // finance_settings(user_id) allows at most one settings row per account, whatever its id.
    std::vector<std::string> steps = {
        table("finance_settings",
              "  currency TEXT NOT NULL,\n"
              "  warning_percent INTEGER NOT NULL"),
        "CREATE UNIQUE INDEX finance_settings_account ON finance_settings(user_id)",
        table("finance_categories",
              "  name TEXT NOT NULL,\n"
              "  icon TEXT NOT NULL,\n"
              "  kind TEXT NOT NULL,\n"
              "  group_type TEXT NOT NULL,\n"
              "  carryover INTEGER NOT NULL,\n"
              "  archived INTEGER NOT NULL,\n"
              "  sort_order INTEGER NOT NULL"),
        table("finance_transactions",
              "  kind TEXT NOT NULL,\n"
              "  description TEXT NOT NULL,\n"
              "  amount_cents INTEGER NOT NULL,\n"
              "  booked_on TEXT NOT NULL,\n"
              "  category_id TEXT,\n"
              "  goal_id TEXT,\n"
              "  is_withdrawal INTEGER NOT NULL,\n"
              "  debt_id TEXT,\n"
              "  note TEXT,\n"
              "  recurring_rule_id TEXT,\n"
              "  occurrence_date TEXT"),
        // The pages of the bookings, newest first, walk this index.
        "CREATE INDEX finance_transactions_pages ON finance_transactions(user_id, booked_on, "
        "created_at, id) WHERE deleted_at IS NULL",
        "CREATE INDEX finance_transactions_rule ON finance_transactions(user_id, "
        "recurring_rule_id, occurrence_date) WHERE recurring_rule_id IS NOT NULL",
        "CREATE INDEX finance_transactions_goal ON finance_transactions(user_id, goal_id) WHERE "
        "goal_id IS NOT NULL",
        "CREATE INDEX finance_transactions_debt ON finance_transactions(user_id, debt_id) WHERE "
        "debt_id IS NOT NULL",
        "CREATE INDEX finance_transactions_category ON finance_transactions(user_id, "
        "category_id) WHERE category_id IS NOT NULL",
        table("finance_recurring_rules",
              "  description TEXT NOT NULL,\n"
              "  kind TEXT NOT NULL,\n"
              "  amount_cents INTEGER NOT NULL,\n"
              "  frequency TEXT NOT NULL,\n"
              "  starts_on TEXT NOT NULL,\n"
              "  ends_on TEXT,\n"
              "  active INTEGER NOT NULL,\n"
              "  auto_book INTEGER NOT NULL,\n"
              "  auto_book_from TEXT,\n"
              "  category_id TEXT,\n"
              "  goal_id TEXT,\n"
              "  debt_id TEXT"),
        table("finance_budget_versions",
              "  category_id TEXT NOT NULL,\n"
              "  effective_month TEXT NOT NULL,\n"
              "  amount_cents INTEGER NOT NULL"),
        table("finance_budget_overrides",
              "  category_id TEXT NOT NULL,\n"
              "  month TEXT NOT NULL,\n"
              "  amount_cents INTEGER NOT NULL"),
        table("finance_savings_goals",
              "  name TEXT NOT NULL,\n"
              "  target_cents INTEGER NOT NULL,\n"
              "  starting_cents INTEGER NOT NULL,\n"
              "  target_date TEXT,\n"
              "  primary_goal INTEGER NOT NULL,\n"
              "  archived INTEGER NOT NULL"),
        table("finance_debts",
              "  name TEXT NOT NULL,\n"
              "  opening_cents INTEGER NOT NULL,\n"
              "  recurring_rule_id TEXT,\n"
              "  target_date TEXT,\n"
              "  archived INTEGER NOT NULL"),
        table("finance_debt_charges",
              "  debt_id TEXT NOT NULL,\n"
              "  amount_cents INTEGER NOT NULL,\n"
              "  charged_on TEXT NOT NULL,\n"
              "  note TEXT"),
        "CREATE INDEX finance_debt_charges_debt ON finance_debt_charges(user_id, debt_id)",
        // The due dates the service booked by itself: each at most once, even
        // after the person opened it again.
        R"(CREATE TABLE finance_auto_booked (
           user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
           rule_id TEXT NOT NULL,
           occurrence_date TEXT NOT NULL,
           booked_at TEXT NOT NULL,
           PRIMARY KEY (user_id, rule_id, occurrence_date)
         ))",
    };
    // These nine names are every table built with the template. finance_auto_booked is absent
    // because it has no deleted_at column.
    for (const char* name :
         {"finance_settings", "finance_categories", "finance_transactions",
          "finance_recurring_rules", "finance_budget_versions", "finance_budget_overrides",
          "finance_savings_goals", "finance_debts", "finance_debt_charges"}) {
      steps.push_back(tombstones(name));
    }
    return steps;
  }();
  // The vector is filled only on the first call. Later calls hand out the same text, which the
  // migration's steps refer to as views. The number 15 is this domain's place in the numbering all
  // domains share.
  return {{15, "the budget planner", {steps.begin(), steps.end()}}};
}

}  // namespace qm::finance
