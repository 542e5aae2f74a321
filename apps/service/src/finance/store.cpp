/*
 * Maps the planner's nine tables onto generic row access: each Table names its columns with their
 * kinds and its sort order, and the helpers build SQL from that list. Reads select id, the
 * columns, three stamps and, for tables with amounts, a trailing currency, and row_of turns each
 * result into a Row keyed by column in that same order. store_row and tombstone write rows back,
 * and a per-session count of live rows, cached in the session's tallies map by live_count, is
 * moved by each write that changes a row's liveness. wire turns a Row into its sent form, and
 * register_feed hands the sync feed each table's select list with that converter.
 */
#include "finance/store.hpp"

namespace qm::finance {

namespace json = boost::json;

// Each table gives its writable columns with their kinds, then the ORDER BY its lists use; amounts
// are whole cents, flags are stored as integers.
const Table& settings_table() {
  static const Table t{
      "finance_settings", {{"currency"}, {"warning_percent", Kind::integer}}, "created_at, id"};
  return t;
}
const Table& categories_table() {
  static const Table t{"finance_categories",
                       {{"name"},
                        {"icon"},
                        {"kind"},
                        {"group_type"},
                        {"carryover", Kind::flag},
                        {"archived", Kind::flag},
                        {"sort_order", Kind::integer}},
                       "sort_order, created_at, id"};
  return t;
}
// Newest bookings first, with created_at and id breaking ties, the same key transaction_page's
// cursor compares.
const Table& transactions_table() {
  static const Table t{"finance_transactions",
                       {{"kind"},
                        {"description"},
                        {"amount_cents", Kind::amount},
                        {"booked_on"},
                        {"category_id"},
                        {"goal_id"},
                        {"is_withdrawal", Kind::flag},
                        {"debt_id"},
                        {"note"},
                        {"recurring_rule_id"},
                        {"occurrence_date"}},
                       "booked_on DESC, created_at DESC, id DESC"};
  return t;
}
const Table& rules_table() {
  static const Table t{"finance_recurring_rules",
                       {{"description"},
                        {"kind"},
                        {"amount_cents", Kind::amount},
                        {"frequency"},
                        {"starts_on"},
                        {"ends_on"},
                        {"active", Kind::flag},
                        {"auto_book", Kind::flag},
                        {"auto_book_from"},
                        {"category_id"},
                        {"goal_id"},
                        {"debt_id"}},
                       "created_at, id"};
  return t;
}
const Table& versions_table() {
  static const Table t{"finance_budget_versions",
                       {{"category_id"}, {"effective_month"}, {"amount_cents", Kind::amount}},
                       "effective_month, created_at, id"};
  return t;
}
const Table& overrides_table() {
  static const Table t{"finance_budget_overrides",
                       {{"category_id"}, {"month"}, {"amount_cents", Kind::amount}},
                       "month, created_at, id"};
  return t;
}
const Table& goals_table() {
  static const Table t{"finance_savings_goals",
                       {{"name"},
                        {"target_cents", Kind::amount},
                        {"starting_cents", Kind::amount},
                        {"target_date"},
                        {"primary_goal", Kind::flag},
                        {"archived", Kind::flag}},
                       "created_at, id"};
  return t;
}
const Table& debts_table() {
  static const Table t{"finance_debts",
                       {{"name"},
                        {"opening_cents", Kind::amount},
                        {"recurring_rule_id"},
                        {"target_date"},
                        {"archived", Kind::flag}},
                       "created_at, id"};
  return t;
}
const Table& charges_table() {
  static const Table t{"finance_debt_charges",
                       {{"debt_id"}, {"amount_cents", Kind::amount}, {"charged_on"}, {"note"}},
                       "charged_on, created_at, id"};
  return t;
}

namespace {

// Decides whether reads of the table append the currency column.
bool has_amount(const Table& t) {
  for (const auto& f : t.fields) {
    if (f.kind == Kind::amount) return true;
  }
  return false;
}

// id, the table's columns, the stamps and, for tables with amounts, the
// account's currency.
std::string select_list(const Table& t) {
  std::string out = "id";
  for (const auto& f : t.fields) out += std::string(", ") + std::string(f.column);
  out += ", created_at, updated_at, deleted_at";
  // The currency is always the last column selected, EUR for an account without a settings row.
  if (has_amount(t)) {
    out += ", COALESCE((SELECT fs.currency FROM finance_settings fs WHERE fs.user_id = " +
           std::string(t.name) + ".user_id), 'EUR')";
  }
  return out;
}

// Reads columns in select_list's order: index 0 is id, then one per field, then the three stamps;
// a trailing currency is left unread.
Row row_of(const Table& t, const db::Row& r) {
  Row out{{"id", r.text(0)}};
  std::size_t i = 1;
  for (const auto& f : t.fields) {
    const auto name = f.column;
    // A null column stays null whatever its kind; flags become booleans, amounts and integers stay
    // integers.
    if (r.is_null(i))
      out[name] = nullptr;
    else if (f.kind == Kind::text)
      out[name] = r.text(i);
    else if (f.kind == Kind::flag)
      out[name] = r.integer(i) != 0;
    else
      out[name] = r.integer(i);
    ++i;
  }
  out["created_at"] = r.text(i);
  out["updated_at"] = r.text(i + 1);
  out["deleted_at"] = r.is_null(i + 2) ? json::value(nullptr) : json::value(r.text(i + 2));
  return out;
}

// A missing or null key is written as SQL NULL, so store_row clears any column the row lacks; a
// write must carry every column it means to keep.
db::Value value_of(const Field& f, const Row& row) {
  const auto* v = row.if_contains(f.column);
  if (!v || v->is_null()) return nullptr;
  if (f.kind == Kind::text) return std::string(v->as_string());
  if (f.kind == Kind::flag) return static_cast<std::int64_t>(v->as_bool() ? 1 : 0);
  return v->to_number<std::int64_t>();
}

db::Value text_or_null(const Row& row, std::string_view name) {
  const auto* v = row.if_contains(name);
  if (!v || v->is_null()) return nullptr;
  return std::string(v->as_string());
}

// The key under which one table's live-row count for one user is cached in the session.
std::string tally(const Table& t, const std::string& user) {
  return "finance." + std::string(t.name) + ":" + user;
}

// Moves only a count already cached; with none cached, the next live_count counts afresh from the
// table, which already holds the change.
void adjust(db::Session& s, const Table& t, const std::string& user, std::int64_t by) {
  if (auto it = s.tallies.find(tally(t, user)); it != s.tallies.end()) it->second += by;
}

// SUM over no rows is NULL and an empty result has no row; both answer 0.
std::int64_t sum(db::Session& s, std::string_view sql, const std::vector<db::Value>& params) {
  auto r = s.query_one(sql, params);
  return r && !r->is_null(0) ? r->integer(0) : 0;
}

}  // namespace

// Finds the row whether or not it is tombstoned, since deleted_at is not filtered; nullopt for an
// id this user does not have.
std::optional<Row> find_row(db::Session& s, const Table& t, const std::string& user,
                            const std::string& id) {
  auto r = s.query_one(
      "SELECT " + select_list(t) + " FROM " + std::string(t.name) + " WHERE user_id = ? AND id = ?",
      {user, id});
  if (!r) return std::nullopt;
  return row_of(t, *r);
}

// The caller's clause goes in parentheses so an OR inside it stays under the user and live
// filters; its params follow the user's.
std::vector<Row> live_rows(db::Session& s, const Table& t, const std::string& user,
                           std::string_view where, const std::vector<db::Value>& params) {
  std::vector<db::Value> all{user};
  all.insert(all.end(), params.begin(), params.end());
  std::vector<Row> out;
  for (const auto& r :
       s.query("SELECT " + select_list(t) + " FROM " + std::string(t.name) +
                   " WHERE user_id = ? AND deleted_at IS NULL" +
                   (where.empty() ? std::string() : " AND (" + std::string(where) + ")") +
                   " ORDER BY " + std::string(t.order),
               all)) {
    out.push_back(row_of(t, r));
  }
  return out;
}

void store_row(db::Session& s, const Table& t, const std::string& user, const Row& row,
               bool exists) {
  // One parameter order serves both statements: the fields, the three stamps, then user_id and id,
  // matching the UPDATE's SET list and WHERE as well as the INSERT's column list.
  std::vector<db::Value> params;
  for (const auto& f : t.fields) params.push_back(value_of(f, row));
  params.push_back(text_or_null(row, "created_at"));
  params.push_back(text_or_null(row, "updated_at"));
  params.push_back(text_or_null(row, "deleted_at"));
  params.emplace_back(user);
  // The row must hold id and deleted_at; at throws when either is absent.
  params.emplace_back(std::string(row.at("id").as_string()));
  // exists is the caller's word and picks UPDATE over INSERT; nothing here checks it.
  if (exists) {
    std::string sets;
    for (const auto& f : t.fields) sets += std::string(f.column) + " = ?, ";
    // Liveness is read before the UPDATE, so a move between live and tombstoned shifts the tally:
    // deleting takes one off, reviving adds one.
    const bool was_live = s.query_one("SELECT 1 FROM " + std::string(t.name) +
                                          " WHERE user_id = ? AND id = ? AND deleted_at IS NULL",
                                      {user, std::string(row.at("id").as_string())})
                              .has_value();
    s.execute("UPDATE " + std::string(t.name) + " SET " + sets +
                  "created_at = ?, updated_at = ?, deleted_at = ? WHERE user_id = ? AND id = ?",
              params);
    const bool live = row.at("deleted_at").is_null();
    if (was_live != live) adjust(s, t, user, live ? 1 : -1);
    return;
  }
  std::string names;
  std::string marks;
  for (const auto& f : t.fields) {
    names += std::string(f.column) + ", ";
    marks += "?, ";
  }
  s.execute("INSERT INTO " + std::string(t.name) + " (" + names +
                "created_at, updated_at, deleted_at, user_id, id) VALUES (" + marks +
                "?, ?, ?, ?, ?)",
            params);
  // An insert counts only when the new row is live.
  if (row.at("deleted_at").is_null()) adjust(s, t, user, 1);
}

bool tombstone(db::Session& s, const Table& t, const std::string& user, const std::string& id,
               const std::string& stamp) {
  // Only a live row is touched, so n is 0 for an unknown or already deleted id and the tally stays
  // put; one stamp marks both deletion and update.
  const auto n = s.execute("UPDATE " + std::string(t.name) +
                               " SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ? "
                               "AND deleted_at IS NULL",
                           {stamp, stamp, user, id});
  adjust(s, t, user, -n);
  return n > 0;
}

std::int64_t live_count(db::Session& s, const Table& t, const std::string& user) {
  const auto key = tally(t, user);
  // A cached count is answered as it is; otherwise COUNT runs once and the result is cached for
  // the rest of the session.
  if (auto it = s.tallies.find(key); it != s.tallies.end()) return it->second;
  const auto n = sum(
      s,
      "SELECT COUNT(*) FROM " + std::string(t.name) + " WHERE user_id = ? AND deleted_at IS NULL",
      {user});
  s.tallies[key] = n;
  return n;
}

std::string currency_of(db::Session& s, const std::string& user) {
  auto r = s.query_one(
      "SELECT currency FROM finance_settings WHERE user_id = ? AND deleted_at IS NULL", {user});
  // Without live settings the currency is EUR.
  return r ? r->text(0) : std::string("EUR");
}

json::object wire(const Table& t, const Row& row, const std::string& currency) {
  json::object out{{"id", row.at("id")}};
  for (const auto& f : t.fields) {
    const auto& v = row.at(f.column);
    if (f.kind == Kind::amount) {
      // Drops the _cents suffix: amount_cents is sent as amount and target_cents as target, each
      // an object of the cents and the currency, or null.
      auto name = f.column.substr(0, f.column.size() - std::string_view("_cents").size());
      out[name] = v.is_null()
                      ? json::value(nullptr)
                      : json::value(json::object{{"amount_cents", v}, {"currency", currency}});
    } else {
      out[f.column] = v;
    }
  }
  // The stamps are sent as stored, deleted_at null for live rows.
  out["created_at"] = row.at("created_at");
  out["updated_at"] = row.at("updated_at");
  out["deleted_at"] = row.at("deleted_at");
  return out;
}

TransactionPage transaction_page(db::Session& s, const std::string& user, std::size_t limit,
                                 const std::optional<PageMark>& after) {
  const auto& t = transactions_table();
  std::string where;
  std::vector<db::Value> params;
  if (after) {
    // The leading "booked_on <= ?" lets the index seek to the page's start
    // instead of walking every newer row again.
    where =
        "booked_on <= ? AND (booked_on < ? OR (booked_on = ? AND (created_at < ? OR (created_at "
        "= ? AND id < ?))))";
    params = {after->booked_on,  after->booked_on,  after->booked_on,
              after->created_at, after->created_at, after->id};
  }
  std::vector<db::Value> all{user};
  all.insert(all.end(), params.begin(), params.end());
  // One row beyond the limit is fetched only to learn whether another page follows.
  all.emplace_back(static_cast<std::int64_t>(limit + 1));
  TransactionPage page;
  for (const auto& r : s.query("SELECT " + select_list(t) + " FROM " + std::string(t.name) +
                                   " WHERE user_id = ? AND deleted_at IS NULL" +
                                   (where.empty() ? std::string() : " AND (" + where + ")") +
                                   " ORDER BY " + std::string(t.order) + " LIMIT ?",
                               all)) {
    page.rows.push_back(row_of(t, r));
  }
  // With limit 2 and three rows back, the third is dropped and the mark keeps the second row's
  // booked_on, created_at and id, the key the next page resumes below.
  if (page.rows.size() > limit) {
    page.rows.pop_back();
    const auto& last = page.rows.back();
    page.next = PageMark{std::string(last.at("booked_on").as_string()),
                         std::string(last.at("created_at").as_string()),
                         std::string(last.at("id").as_string())};
  }
  return page;
}

// Savings transactions linked to the goal, withdrawals counted negative: a deposit of 5000 and a
// withdrawal of 2000 give 3000; 0 with none.
std::int64_t goal_movements(db::Session& s, const std::string& user, const std::string& goal_id) {
  return sum(s,
             "SELECT SUM(CASE WHEN is_withdrawal = 1 THEN -amount_cents ELSE amount_cents END) "
             "FROM finance_transactions WHERE user_id = ? AND goal_id = ? AND kind = 'savings' "
             "AND deleted_at IS NULL",
             {user, goal_id});
}

// Live debt payments linked to the debt, 0 when there are none.
std::int64_t debt_payments(db::Session& s, const std::string& user, const std::string& debt_id) {
  return sum(s,
             "SELECT SUM(amount_cents) FROM finance_transactions WHERE user_id = ? AND debt_id = ? "
             "AND kind = 'debt_payment' AND deleted_at IS NULL",
             {user, debt_id});
}

// Live charges on the debt, 0 when there are none.
std::int64_t debt_charges(db::Session& s, const std::string& user, const std::string& debt_id) {
  return sum(s,
             "SELECT SUM(amount_cents) FROM finance_debt_charges WHERE user_id = ? AND debt_id = ? "
             "AND deleted_at IS NULL",
             {user, debt_id});
}

// Dates from the auto-booked journal and from every transaction tied to the rule, deleted ones
// included since neither query filters on deleted_at; UNION drops duplicates, and from is
// inclusive.
std::set<std::string> ever_settled(db::Session& s, const std::string& user,
                                   const std::string& rule_id, const std::string& from) {
  std::set<std::string> out;
  for (const auto& r :
       s.query("SELECT occurrence_date FROM finance_auto_booked WHERE user_id = ? AND rule_id = ? "
               "AND occurrence_date >= ? UNION SELECT occurrence_date FROM finance_transactions "
               "WHERE user_id = ? AND recurring_rule_id = ? AND occurrence_date >= ?",
               {user, rule_id, from, user, rule_id, from})) {
    out.insert(r.text(0));
  }
  return out;
}

void note_auto_booked(db::Session& s, const std::string& user, const std::string& rule_id,
                      const std::string& date, const std::string& at) {
  // Journals one automatic booking of a rule's occurrence together with the time it was made.
  s.execute(
      "INSERT INTO finance_auto_booked (user_id, rule_id, occurrence_date, booked_at) VALUES (?, "
      "?, ?, ?)",
      {user, rule_id, date, at});
}

void register_feed(sync::FeedRegistry& feed) {
  for (const Table* t :
       {&settings_table(), &categories_table(), &transactions_table(), &rules_table(),
        &versions_table(), &overrides_table(), &goals_table(), &debts_table(), &charges_table()}) {
    // Decided once per table; the converter then reads the currency from the last column, or
    // passes EUR, which wire uses only for amount fields.
    const auto with_currency = has_amount(*t);
    feed.add({std::string(t->name), select_list(*t), [t, with_currency](const db::Row& r) {
                const auto currency = with_currency ? r.text(r.size() - 1) : std::string("EUR");
                return wire(*t, row_of(*t, r), currency);
              }});
  }
}

}  // namespace qm::finance
