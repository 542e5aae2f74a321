/*
 * Performs the finance writes of one account: settings, categories, bookings, recurring rules,
 * budgets, goals, debts and their charges, and automatic booking of due dates. A save merges the
 * sent fields into the stored row or a default one through merge(), validates and stores it with
 * store_row(), and answers the stored row in wire form; a delete tombstones the row, and an
 * already tombstoned one is left as is. Context carries the session, user, local today, locale,
 * change stamp and acting time for all of them. Watch takes the state of every touched goal and
 * debt before a write and compares it after, refusing by ProblemError and recording activity
 * events.
 */
#include "finance/actions.hpp"

#include <map>
#include <set>

#include "accounts/store.hpp"
#include "activity/events.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/problem.hpp"
#include "base/log/log.hpp"
#include "base/util/dates.hpp"
#include "finance/rules.hpp"
#include "sync/clock.hpp"

namespace qm::finance {

namespace json = boost::json;

namespace {

// How many live rows of each table one account may hold.
std::int64_t capacity(const Table& t) {
  // Tables are told apart by address, so this relies on each *_table() returning the same object
  // on every call; transactions allow 200000 live rows, versions, overrides and charges 20000,
  // rules 1000, any other table 500.
  if (&t == &transactions_table()) return 200'000;
  if (&t == &versions_table() || &t == &overrides_table() || &t == &charges_table()) {
    return 20'000;
  }
  if (&t == &rules_table()) return 1'000;
  return 500;
}

struct Starter {
  const char* en;
  const char* de;
  const char* icon;
  const char* kind;
  const char* group;
};

// The categories a new account starts with; ensure_setup() gives them sort_order 0 to 13 in this
// order, and the locale picks the English or German name.
constexpr Starter kStarters[] = {
    {"Housing", "Wohnen", "home", "expense", "fixed"},
    {"Utilities", "Nebenkosten", "zap", "expense", "fixed"},
    {"Insurance", "Versicherungen", "shield", "expense", "fixed"},
    {"Subscriptions", "Abos", "repeat", "expense", "fixed"},
    {"Groceries", "Lebensmittel", "shopping-cart", "expense", "flexible"},
    {"Transport", "Mobilität", "car", "expense", "flexible"},
    {"Dining out", "Auswärts essen", "utensils", "expense", "flexible"},
    {"Leisure", "Freizeit", "ticket", "expense", "flexible"},
    {"Health", "Gesundheit", "heart-pulse", "expense", "flexible"},
    {"Shopping", "Einkäufe", "shopping-bag", "expense", "flexible"},
    {"Other", "Sonstiges", "wallet", "expense", "flexible"},
    {"Salary", "Gehalt", "briefcase", "income", "flexible"},
    {"Side income", "Nebeneinkünfte", "sparkles", "income", "flexible"},
    {"Other income", "Sonstige Einnahmen", "coins", "income", "flexible"},
};

// An unknown id answers as not found instead of a validation error.
[[noreturn]] void missing() {
  throw http::ProblemError(http::not_found("No such entry."));
}

// Declared noreturn, so callers go on as if the write were refused at this point; `code` lets a
// guard give a more specific reason than the default.
[[noreturn]] void refuse(const std::string& field, const std::string& message,
                         std::string code = "validation_failed") {
  http::fail_field(field, message, std::move(code));
}

bool is_live(const std::optional<Row>& r) {
  return r && r->at("deleted_at").is_null();
}

// A missing key, a null and a non-string value all read as the empty string.
std::string text(const Row& r, std::string_view key) {
  const auto* v = r.if_contains(key);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

bool has_text(const Row& r, std::string_view key) {
  const auto* v = r.if_contains(key);
  return v && v->is_string();
}

// Only an int64 value counts; anything else, null included, reads as 0.
std::int64_t number(const Row& r, std::string_view key) {
  const auto* v = r.if_contains(key);
  return v && v->is_int64() ? v->as_int64() : 0;
}

bool flag(const Row& r, std::string_view key) {
  const auto* v = r.if_contains(key);
  return v && v->is_bool() && v->as_bool();
}

// The stored row under `id` merged with the sent fields, or a new row of
// `defaults` with them; `existed` tells which, `was` the row before (live or
// a tombstone that the write revives).
struct Merged {
  Row row;
  std::optional<Row> was;
  bool existed = false;
  bool was_live = false;
};

// The capacity check runs only when no live row stands under the id, so editing a live row always
// passes it, while creating one or reviving a tombstone is refused once the account holds
// capacity(t) live rows: with 500 live categories a new one fails, an edit of one of them does
// not.
Merged merge(Context& c, const Table& t, const std::string& id, const Row& fields, Row defaults) {
  Merged m;
  m.was = find_row(c.db, t, c.user, id);
  m.existed = m.was.has_value();
  m.was_live = is_live(m.was);
  // A revived tombstone keeps its stored values and created_at; only a brand-new row starts from
  // `defaults` and gets id and created_at.
  m.row = m.existed ? *m.was : std::move(defaults);
  if (!m.existed) {
    m.row["id"] = id;
    m.row["created_at"] = c.acted;
  }
  if (!m.was_live && live_count(c.db, t, c.user) >= capacity(t)) {
    refuse("id", "The budget planner is full.");
  }
  // Sent fields overwrite whatever the stored or default row held, including keys defaults never
  // set.
  for (const auto& [key, value] : fields) m.row[key] = value;
  m.row["updated_at"] = c.stamp;
  // Clearing deleted_at is what turns a tombstone under this id back into a live row.
  m.row["deleted_at"] = nullptr;
  return m;
}

// Collects every missing or null field before throwing, so a row lacking both name and kind is
// answered with both at once.
void require(const Row& r, std::initializer_list<const char*> keys) {
  http::FieldErrors errors;
  for (const char* key : keys) {
    const auto* v = r.if_contains(key);
    if (!v || v->is_null()) errors[key] = {"Please fill in this field."};
  }
  if (!errors.empty()) throw http::ProblemError(http::validation_failed(std::move(errors)));
}

// A record another one points to must be a live one of this account; one
// that the row already pointed to before the write may have gone since.
void check_ref(Context& c, const Merged& m, const Table& t, const char* key, const char* message) {
  const auto* v = m.row.if_contains(key);
  if (!v || v->is_null()) return;
  const auto id = std::string(v->as_string());
  // A reference left unchanged by this write is not checked again, so editing a booking whose
  // category was deleted meanwhile still succeeds.
  if (m.was && text(*m.was, key) == id) return;
  if (!is_live(find_row(c.db, t, c.user, id))) refuse(key, message);
}

json::object answer(Context& c, const Table& t, const Row& row) {
  return wire(t, row, currency_of(c.db, c.user));
}

// ---- Guards: every goal and debt a write touches, before and after it.

struct GoalState {
  bool live = false;
  std::string name;
  std::int64_t balance = 0;
  std::int64_t target = 0;
};

struct DebtState {
  bool live = false;
  std::string name;
  std::int64_t outstanding = 0;
};

// A goal that is missing or tombstoned yields the default state with live false; the balance is
// the starting amount plus the goal's movements.
GoalState goal_state(Context& c, const std::string& id) {
  auto g = find_row(c.db, goals_table(), c.user, id);
  if (!is_live(g)) return {};
  return {true, text(*g, "name"), number(*g, "starting_cents") + goal_movements(c.db, c.user, id),
          number(*g, "target_cents")};
}

DebtState debt_state(Context& c, const std::string& id) {
  auto d = find_row(c.db, debts_table(), c.user, id);
  if (!is_live(d)) return {};
  // Outstanding is what was owed at the start plus charges minus payments; a negative value means
  // more was paid than owed.
  return {true, text(*d, "name"),
          number(*d, "opening_cents") + debt_charges(c.db, c.user, id) -
              debt_payments(c.db, c.user, id)};
}

// Take the before states with goal(), debt() or booking() before the write and call check() after
// it.
class Watch {
 public:
  explicit Watch(Context& c) : c_(c) {}

  // The goal or debt a booking row points to, by its kind.
  void booking(const std::optional<Row>& r) {
    if (!is_live(r)) return;
    const auto kind = text(*r, "kind");
    if (kind == "savings" && has_text(*r, "goal_id")) goal(text(*r, "goal_id"));
    if (kind == "debt_payment" && has_text(*r, "debt_id")) debt(text(*r, "debt_id"));
  }
  void goal(const std::string& id) {
    // Only the first state seen for an id is kept, so calling again after part of the write has
    // happened does not overwrite the before state.
    if (!goals_.contains(id)) goals_[id] = goal_state(c_, id);
  }
  void debt(const std::string& id) {
    if (!debts_.contains(id)) debts_[id] = debt_state(c_, id);
  }

  // Refuses a write that takes a goal below zero or a debt's payments past
  // what is owed (unless it only brings one closer back), then records the
  // goals it filled and the debts it paid off.
  void check(const std::string& field) {
    std::vector<std::pair<std::string, json::object>> events;
    for (const auto& [id, before] : goals_) {
      const auto after = goal_state(c_, id);
      if (!after.live) continue;
      // A balance that was already negative may move up: before -500, after -200 passes, after
      // -700 is refused; a goal that was not live before may not end below zero at all.
      if (after.balance < 0 && (!before.live || after.balance < before.balance)) {
        refuse(field, "That would take the savings goal below zero.", "goal_balance_negative");
      }
      // Fires only on crossing the target: with target 10000 and a balance of 9500, a deposit of
      // 600 gives 10100 and records the event, while a goal already at 10000 records nothing
      // again.
      if (before.live && before.balance < before.target && after.balance >= after.target) {
        events.push_back({"savings_goal_reached", {{"goal_id", id}, {"name", after.name}}});
      }
    }
    for (const auto& [id, before] : debts_) {
      const auto after = debt_state(c_, id);
      if (!after.live) continue;
      if (after.outstanding < 0 && (!before.live || after.outstanding < before.outstanding)) {
        refuse(field, "Payments would exceed what is owed on this debt.", "debt_overpaid");
      }
      if (before.live && before.outstanding > 0 && after.outstanding <= 0) {
        events.push_back({"debt_paid_off", {{"debt_id", id}, {"name", after.name}}});
      }
    }
    // Events are recorded only after every goal and debt passed, so a refused write records none.
    for (auto& [kind, data] : events) {
      activity::record_event(c_.db, c_.user, kind, std::move(data), c_.stamp);
    }
  }

 private:
  Context& c_;
  std::map<std::string, GoalState> goals_;
  std::map<std::string, DebtState> debts_;
};

// Only the fields of a booking's (or rule's) kind are kept.
void keep_kind_fields(Row& r, bool booking) {
  const auto kind = text(r, "kind");
  if (kind != "income" && kind != "expense") r["category_id"] = nullptr;
  if (kind != "savings") r["goal_id"] = nullptr;
  if (kind != "debt_payment") r["debt_id"] = nullptr;
  if (booking && kind != "savings") r["is_withdrawal"] = false;
}

void check_targets(Context& c, const Merged& m) {
  const auto kind = text(m.row, "kind");
  // The kind-specific target must be present as text before the references are checked for
  // liveness.
  if (kind == "savings" && !has_text(m.row, "goal_id")) refuse("goal_id", "Choose a savings goal.");
  if (kind == "debt_payment" && !has_text(m.row, "debt_id")) refuse("debt_id", "Choose a debt.");
  check_ref(c, m, categories_table(), "category_id", "There is no such category.");
  check_ref(c, m, goals_table(), "goal_id", "There is no such savings goal.");
  check_ref(c, m, debts_table(), "debt_id", "There is no such debt.");
}

Row booking_defaults() {
  return {{"category_id", nullptr},    {"goal_id", nullptr}, {"is_withdrawal", false},
          {"debt_id", nullptr},        {"note", nullptr},    {"recurring_rule_id", nullptr},
          {"occurrence_date", nullptr}};
}

// No recurrence without a parseable starts_on; an ends_on that does not parse leaves ends_on
// empty, so the rule reads as having no end.
std::optional<Recurrence> recurrence_of(const Row& rule) {
  auto starts = util::parse_date(text(rule, "starts_on"));
  if (!starts) return std::nullopt;
  Recurrence r{text(rule, "frequency"), *starts, std::nullopt};
  if (has_text(rule, "ends_on")) r.ends_on = util::parse_date(text(rule, "ends_on"));
  return r;
}

// The live booking that settles (rule, date), if any.
std::optional<Row> settling(Context& c, const std::string& rule_id, const std::string& date) {
  // If several live bookings settle the same rule and date, the first one returned is taken.
  auto rows = live_rows(c.db, transactions_table(), c.user,
                        "recurring_rule_id = ? AND occurrence_date = ?", {rule_id, date});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

// Books one due date of a rule as a new booking with `amount`.
Row book_due_date(Context& c, const Row& rule, const std::string& id, const std::string& date,
                  std::int64_t amount) {
  // The new row is shown to the watch before it is stored, so the before state of its goal or debt
  // is taken while the booking does not count yet.
  Watch watch(c);
  Row r = booking_defaults();
  r["id"] = id;
  r["kind"] = rule.at("kind");
  r["description"] = rule.at("description");
  r["amount_cents"] = amount;
  r["booked_on"] = date;
  r["category_id"] = rule.at("category_id");
  r["goal_id"] = rule.at("goal_id");
  r["debt_id"] = rule.at("debt_id");
  r["recurring_rule_id"] = rule.at("id");
  r["occurrence_date"] = date;
  r["created_at"] = c.acted;
  r["updated_at"] = c.stamp;
  r["deleted_at"] = nullptr;
  keep_kind_fields(r, true);
  const std::optional<Row> after = r;
  watch.booking(after);
  const auto stored = find_row(c.db, transactions_table(), c.user, id);
  // A live booking under the id is refused; a tombstone under it is overwritten and keeps its
  // created_at.
  if (stored && is_live(stored)) refuse("id", "This entry already exists.");
  if (!stored && live_count(c.db, transactions_table(), c.user) >= capacity(transactions_table())) {
    refuse("id", "The budget planner is full.");
  }
  if (stored) r["created_at"] = stored->at("created_at");
  // The last argument tells store_row whether a row under this id already exists.
  store_row(c.db, transactions_table(), c.user, r, stored.has_value());
  // Refuses, for instance, an auto-booked savings withdrawal larger than the goal's balance.
  watch.check("amount_cents");
  return r;
}

}  // namespace

// An account without a place row answers as unauthenticated; today is the current date in the
// account's time zone.
Context context(db::Session& db, const std::string& user, const std::string& acted) {
  auto place = accounts::find_place(db, user);
  if (!place) throw http::ProblemError(http::unauthenticated());
  return {db,
          user,
          util::date_in_zone(place->timezone, util::now()),
          place->locale,
          sync::change_stamp(db, user),
          acted};
}

std::string today_of(db::Session& db, const std::string& user) {
  auto place = accounts::find_place(db, user);
  if (!place) throw http::ProblemError(http::unauthenticated());
  return util::date_in_zone(place->timezone, util::now());
}

// Any settings row, even a tombstoned one, makes this return false; otherwise it creates the
// settings with EUR and 90 and the starter categories, and returns true.
bool ensure_setup(Context& c) {
  // The settings row, live or not, says the account was set up.
  if (c.db.query_one("SELECT 1 FROM finance_settings WHERE user_id = ?", {c.user})) return false;
  store_row(c.db, settings_table(), c.user,
            {{"id", crypto::new_uuid_v7()},
             {"currency", "EUR"},
             {"warning_percent", 90},
             {"created_at", c.stamp},
             {"updated_at", c.stamp},
             {"deleted_at", nullptr}},
            false);
  // A prefix test: a locale such as de-AT gets the German names, anything not starting with "de"
  // the English ones.
  const bool german = c.locale.rfind("de", 0) == 0;
  std::int64_t order = 0;
  for (const auto& s : kStarters) {
    store_row(c.db, categories_table(), c.user,
              {{"id", crypto::new_uuid_v7()},
               {"name", german ? s.de : s.en},
               {"icon", s.icon},
               {"kind", s.kind},
               {"group_type", s.group},
               {"carryover", false},
               {"archived", false},
               {"sort_order", order++},
               {"created_at", c.stamp},
               {"updated_at", c.stamp},
               {"deleted_at", nullptr}},
              false);
  }
  return true;
}

json::object save_settings(Context& c, const Row& fields) {
  // Setup first guarantees that the settings row exists, which the dereferences below rely on.
  ensure_setup(c);
  auto row = find_row(
      c.db, settings_table(), c.user,
      c.db.query_one("SELECT id FROM finance_settings WHERE user_id = ?", {c.user})->text(0));
  for (const auto& [key, value] : fields) (*row)[key] = value;
  (*row)["updated_at"] = c.stamp;
  (*row)["deleted_at"] = nullptr;
  // The row is stored as existing and revived by deleted_at being cleared; the answer uses the
  // currency of the row just saved.
  store_row(c.db, settings_table(), c.user, *row, true);
  return wire(settings_table(), *row, text(*row, "currency"));
}

json::object save_category(Context& c, const std::string& id, const Row& fields) {
  ensure_setup(c);
  auto m = merge(
      c, categories_table(), id, fields,
      {{"icon", "wallet"}, {"group_type", "flexible"}, {"carryover", false}, {"archived", false}});
  require(m.row, {"name", "kind"});
  if (!m.existed) {
    // A new category goes to the end.
    auto last = c.db.query_one("SELECT MAX(sort_order) FROM finance_categories WHERE user_id = ?",
                               {c.user});
    // The maximum is taken over all category rows, tombstones included: with a highest sort_order
    // of 13 a new category gets 14, with none at all it gets 0.
    m.row["sort_order"] = last && !last->is_null(0) ? last->integer(0) + 1 : 0;
  }
  const auto kind = text(m.row, "kind");
  // Carryover is kept only for expense categories; a category changed to income loses it.
  if (kind != "expense") m.row["carryover"] = false;
  // The kind may change only while no live booking or rule uses the category; reviving a tombstone
  // with a new kind is not checked.
  if (m.was_live && text(*m.was, "kind") != kind) {
    const bool used =
        c.db.query_one(
            "SELECT 1 FROM finance_transactions WHERE user_id = ? AND category_id = ? "
            "AND deleted_at IS NULL",
            {c.user, id}) ||
        c.db.query_one(
            "SELECT 1 FROM finance_recurring_rules WHERE user_id = ? AND category_id = "
            "? AND deleted_at IS NULL",
            {c.user, id});
    if (used) refuse("kind", "The kind cannot change while bookings or rules use this category.");
  }
  const auto key = name_key(text(m.row, "name"));
  // Names must differ, compared through name_key(), only among live categories of the same kind;
  // an income and an expense category may share one.
  for (const auto& other :
       live_rows(c.db, categories_table(), c.user, "kind = ? AND id <> ?", {kind, id})) {
    if (name_key(text(other, "name")) == key) {
      refuse("name", "You already have a category with this name.");
    }
  }
  store_row(c.db, categories_table(), c.user, m.row, m.existed);
  return answer(c, categories_table(), m.row);
}

// An unknown id is not found, a tombstoned one returns without change, one still used by live
// bookings or rules is refused with category_in_use.
void delete_category(Context& c, const std::string& id) {
  auto r = find_row(c.db, categories_table(), c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  const bool used =
      c.db.query_one(
          "SELECT 1 FROM finance_transactions WHERE user_id = ? AND category_id = ? "
          "AND deleted_at IS NULL",
          {c.user, id}) ||
      c.db.query_one(
          "SELECT 1 FROM finance_recurring_rules WHERE user_id = ? AND category_id = ? "
          "AND deleted_at IS NULL",
          {c.user, id});
  if (used) {
    throw http::ProblemError(http::validation_failed(
        {}, "category_in_use",
        "This category has bookings or recurring rules. Archive it instead of deleting it."));
  }
  tombstone(c.db, categories_table(), c.user, id, c.stamp);
  // The category's live budget versions and overrides are tombstoned with it.
  for (const Table* t : {&versions_table(), &overrides_table()}) {
    for (const auto& b : live_rows(c.db, *t, c.user, "category_id = ?", {id})) {
      tombstone(c.db, *t, c.user, text(b, "id"), c.stamp);
    }
  }
}

json::object save_transaction(Context& c, const std::string& id, const Row& fields) {
  Watch watch(c);
  auto m = merge(c, transactions_table(), id, fields, booking_defaults());
  // The old target's state is taken before the fields change, so moving a deposit from one goal to
  // another watches both goals.
  watch.booking(m.was);
  require(m.row, {"kind", "description", "amount_cents", "booked_on"});
  keep_kind_fields(m.row, true);
  check_targets(c, m);
  // A booking settles a due date with both halves or with neither.
  if (has_text(m.row, "recurring_rule_id") != has_text(m.row, "occurrence_date")) {
    refuse(has_text(m.row, "recurring_rule_id") ? "occurrence_date" : "recurring_rule_id",
           "A booking settles a due date with both the rule and the date.");
  }
  if (has_text(m.row, "recurring_rule_id") &&
      !(m.was && text(*m.was, "recurring_rule_id") == text(m.row, "recurring_rule_id")) &&
      !find_row(c.db, rules_table(), c.user, text(m.row, "recurring_rule_id"))) {
    refuse("recurring_rule_id", "There is no such recurring rule.");
  }
  // Taken before store_row(), so a goal or debt that the booking newly points to is watched in its
  // before state.
  watch.booking(m.row);
  store_row(c.db, transactions_table(), c.user, m.row, m.existed);
  // Errors of the guard are reported on amount_cents, the field that most often causes them.
  watch.check("amount_cents");
  return answer(c, transactions_table(), m.row);
}

void delete_transaction(Context& c, const std::string& id) {
  auto r = find_row(c.db, transactions_table(), c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  Watch watch(c);
  // Removing a savings deposit lowers the goal and can be refused when it would take the goal
  // below zero.
  watch.booking(r);
  tombstone(c.db, transactions_table(), c.user, id, c.stamp);
  watch.check("id");
}

json::object save_rule(Context& c, const std::string& id, const Row& fields) {
  auto m = merge(c, rules_table(), id, fields,
                 {{"ends_on", nullptr},
                  {"active", true},
                  {"auto_book", false},
                  {"auto_book_from", nullptr},
                  {"category_id", nullptr},
                  {"goal_id", nullptr},
                  {"debt_id", nullptr}});
  require(m.row, {"kind", "description", "amount_cents", "frequency", "starts_on"});
  keep_kind_fields(m.row, false);
  check_targets(c, m);
  // The two dates are compared as text.
  if (has_text(m.row, "ends_on") && text(m.row, "ends_on") < text(m.row, "starts_on")) {
    refuse("ends_on", "The end date is before the first due date.");
  }
  // Auto-booking counts from the day it was switched on.
  const bool was_on = m.was_live && flag(*m.was, "auto_book");
  // Off clears auto_book_from; switching it on, or reviving or creating a rule with it on, sets it
  // to the account's today; while it stays on, the stored or sent date stands unless it is
  // missing.
  if (!flag(m.row, "auto_book"))
    m.row["auto_book_from"] = nullptr;
  else if (!was_on || !has_text(m.row, "auto_book_from"))
    m.row["auto_book_from"] = c.today;
  store_row(c.db, rules_table(), c.user, m.row, m.existed);
  // Only a brand-new id records the event; reviving a tombstoned rule does not.
  if (!m.existed) {
    activity::record_event(c.db, c.user, "recurring_rule_created",
                           {{"rule_id", id}, {"description", m.row.at("description")}}, c.stamp);
  }
  return answer(c, rules_table(), m.row);
}

void delete_rule(Context& c, const std::string& id) {
  auto r = find_row(c.db, rules_table(), c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  tombstone(c.db, rules_table(), c.user, id, c.stamp);
  // Debts that used the rule as their instalment rule lose the link; bookings that settled its due
  // dates keep their reference.
  for (auto d : live_rows(c.db, debts_table(), c.user, "recurring_rule_id = ?", {id})) {
    d["recurring_rule_id"] = nullptr;
    d["updated_at"] = c.stamp;
    store_row(c.db, debts_table(), c.user, d, true);
  }
}

json::object mark_paid(Context& c, const std::string& rule_id, const std::string& date,
                       const PaidRequest& request) {
  auto rule = find_row(c.db, rules_table(), c.user, rule_id);
  if (!is_live(rule)) missing();
  const auto day = util::parse_date(date);
  const auto recurrence = recurrence_of(*rule);
  // The rule must be live and the date parseable and a due date of its recurrence; any of these
  // failing gives not_an_occurrence.
  if (!day || !recurrence || !is_due_date(*recurrence, *day)) {
    throw http::ProblemError(http::validation_failed({}, "not_an_occurrence",
                                                     "This date is not a due date of the rule."));
  }
  // Marking the same due date twice returns the booking already settling it, with no new booking
  // and no event.
  if (auto existing = settling(c, rule_id, date)) return answer(c, transactions_table(), *existing);
  auto r = book_due_date(c, *rule, request.id, date, request.amount_cents);
  activity::record_event(c.db, c.user, "bill_marked_paid",
                         {{"rule_id", rule_id},
                          {"description", rule->at("description")},
                          {"amount_cents", request.amount_cents},
                          {"occurrence_date", date}},
                         c.stamp);
  return answer(c, transactions_table(), r);
}

json::object save_budget(Context& c, const Table& t, const std::string& id, const Row& fields) {
  // Versions key on effective_month, overrides on month; the rest of the handling is shared.
  const char* month_key = &t == &versions_table() ? "effective_month" : "month";
  auto m = merge(c, t, id, fields, {});
  require(m.row, {"category_id", month_key, "amount_cents"});
  const auto category_id = text(m.row, "category_id");
  auto category = find_row(c.db, categories_table(), c.user, category_id);
  if (!is_live(category)) refuse("category_id", "There is no such category.");
  if (text(*category, "kind") != "expense") {
    refuse("category_id", "Budgets are set for expense categories only.");
  }
  // One budget per category and month: this one replaces any other.
  for (const auto& other : live_rows(
           c.db, t, c.user, std::string("category_id = ? AND ") + month_key + " = ? AND id <> ?",
           {category_id, text(m.row, month_key), id})) {
    tombstone(c.db, t, c.user, text(other, "id"), c.stamp);
  }
  store_row(c.db, t, c.user, m.row, m.existed);
  // Recorded on every save, also when the amount did not change.
  activity::record_event(c.db, c.user, "budget_changed",
                         {{"category_id", category_id},
                          {"category_name", category->at("name")},
                          {"amount_cents", m.row.at("amount_cents")},
                          {"month", m.row.at(month_key)}},
                         c.stamp);
  return answer(c, t, m.row);
}

void delete_budget(Context& c, const Table& t, const std::string& id) {
  auto r = find_row(c.db, t, c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  tombstone(c.db, t, c.user, id, c.stamp);
  const auto category = find_row(c.db, categories_table(), c.user, text(*r, "category_id"));
  const char* month_key = &t == &versions_table() ? "effective_month" : "month";
  // A deleted budget is reported with a null amount; the category name is empty only when no
  // category row exists at all.
  activity::record_event(c.db, c.user, "budget_changed",
                         {{"category_id", r->at("category_id")},
                          {"category_name", category ? category->at("name") : json::value("")},
                          {"amount_cents", nullptr},
                          {"month", r->at(month_key)}},
                         c.stamp);
}

json::object save_goal(Context& c, const std::string& id, const Row& fields) {
  Watch watch(c);
  // Watched before merge, so a new goal's before state is not live: it may not start below zero,
  // and reaching its target on creation records no event.
  watch.goal(id);
  auto m = merge(c, goals_table(), id, fields,
                 {{"starting_cents", 0},
                  {"target_date", nullptr},
                  {"primary_goal", false},
                  {"archived", false}});
  require(m.row, {"name", "target_cents"});
  // Setting one goal primary clears the flag on every other live goal.
  if (flag(m.row, "primary_goal")) {
    for (auto g : live_rows(c.db, goals_table(), c.user, "primary_goal = 1 AND id <> ?", {id})) {
      g["primary_goal"] = false;
      g["updated_at"] = c.stamp;
      store_row(c.db, goals_table(), c.user, g, true);
    }
  }
  store_row(c.db, goals_table(), c.user, m.row, m.existed);
  watch.check("starting_cents");
  return answer(c, goals_table(), m.row);
}

void delete_goal(Context& c, const std::string& id) {
  auto r = find_row(c.db, goals_table(), c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  // Bookings pointing to the goal are left as they are.
  tombstone(c.db, goals_table(), c.user, id, c.stamp);
}

namespace {

// The debt in wire form with its live charges nested under charges.
json::object debt_record(Context& c, const Row& debt) {
  const auto currency = currency_of(c.db, c.user);
  auto out = wire(debts_table(), debt, currency);
  json::array charges;
  for (const auto& ch :
       live_rows(c.db, charges_table(), c.user, "debt_id = ?", {text(debt, "id")})) {
    charges.push_back(wire(charges_table(), ch, currency));
  }
  out["charges"] = std::move(charges);
  return out;
}

}  // namespace

json::object save_debt(Context& c, const std::string& id, const Row& fields) {
  Watch watch(c);
  watch.debt(id);
  auto m = merge(c, debts_table(), id, fields,
                 {{"recurring_rule_id", nullptr}, {"target_date", nullptr}, {"archived", false}});
  require(m.row, {"name", "opening_cents"});
  if (has_text(m.row, "recurring_rule_id") &&
      !(m.was && text(*m.was, "recurring_rule_id") == text(m.row, "recurring_rule_id"))) {
    auto rule = find_row(c.db, rules_table(), c.user, text(m.row, "recurring_rule_id"));
    // A changed instalment rule must be live, of kind debt_payment and point back to this debt.
    if (!is_live(rule) || text(*rule, "kind") != "debt_payment" || text(*rule, "debt_id") != id) {
      refuse("recurring_rule_id", "The instalment rule must be a debt payment rule of this debt.");
    }
  }
  store_row(c.db, debts_table(), c.user, m.row, m.existed);
  watch.check("opening_cents");
  return debt_record(c, m.row);
}

void delete_debt(Context& c, const std::string& id) {
  auto r = find_row(c.db, debts_table(), c.user, id);
  if (!r) missing();
  if (!is_live(r)) return;
  tombstone(c.db, debts_table(), c.user, id, c.stamp);
  // The debt's live charges are tombstoned with it.
  for (const auto& ch : live_rows(c.db, charges_table(), c.user, "debt_id = ?", {id})) {
    tombstone(c.db, charges_table(), c.user, text(ch, "id"), c.stamp);
  }
}

json::object save_charge(Context& c, const std::string& debt_id, const std::string& id,
                         const Row& fields) {
  if (!is_live(find_row(c.db, debts_table(), c.user, debt_id))) missing();
  Watch watch(c);
  watch.debt(debt_id);
  auto m = merge(c, charges_table(), id, fields, {{"note", nullptr}});
  // A charge id that belongs to another debt answers as not found, and the path's debt_id always
  // replaces any sent one.
  if (m.existed && text(*m.was, "debt_id") != debt_id) missing();
  m.row["debt_id"] = debt_id;
  require(m.row, {"amount_cents", "charged_on"});
  store_row(c.db, charges_table(), c.user, m.row, m.existed);
  // Lowering or deleting a charge lowers what is owed and can be refused as debt_overpaid when
  // payments already exceed the new amount.
  watch.check("amount_cents");
  return answer(c, charges_table(), m.row);
}

void delete_charge(Context& c, const std::string& debt_id, const std::string& id) {
  auto r = find_row(c.db, charges_table(), c.user, id);
  if (!r || text(*r, "debt_id") != debt_id) missing();
  if (!is_live(r)) return;
  Watch watch(c);
  watch.debt(debt_id);
  tombstone(c.db, charges_table(), c.user, id, c.stamp);
  watch.check("amount_cents");
}

namespace {

// The due dates each auto-booking rule still has to book.
std::vector<std::pair<Row, std::string>> due_auto_bookings(db::Session& db, const std::string& user,
                                                           const std::string& today) {
  std::vector<std::pair<Row, std::string>> out;
  // An unparseable today yields no due dates at all.
  const auto end = util::parse_date(today);
  if (!end) return out;
  for (const auto& rule :
       live_rows(db, rules_table(), user,
                 "auto_book = 1 AND active = 1 AND auto_book_from IS NOT NULL")) {
    // Dates run from auto_book_from up to today, so dates before auto-booking was switched on are
    // never booked automatically.
    const auto from = util::parse_date(text(rule, "auto_book_from"));
    const auto recurrence = recurrence_of(rule);
    if (!from || !recurrence) continue;
    const auto dates = due_dates(*recurrence, *from, *end);
    if (dates.empty()) continue;
    // Dates found in the set ever_settled() returns are skipped; only the rest are listed, one
    // pair per rule and date.
    const auto settled = ever_settled(db, user, text(rule, "id"), util::format_date(dates.front()));
    for (const auto day : dates) {
      auto date = util::format_date(day);
      if (!settled.contains(date)) out.emplace_back(rule, std::move(date));
    }
  }
  return out;
}

}  // namespace

bool is_set_up(db::Session& db, const std::string& user) {
  return db.query_one("SELECT 1 FROM finance_settings WHERE user_id = ?", {user}).has_value();
}

bool has_due_auto_bookings(db::Session& db, const std::string& user, const std::string& today) {
  return !due_auto_bookings(db, user, today).empty();
}

int auto_book(db::Database& database, Context& c) {
  int booked = 0;
  for (const auto& due : due_auto_bookings(c.db, c.user, c.today)) {
    const auto& rule = due.first;
    const auto& date = due.second;
    try {
      // Each in its own savepoint: a refused one leaves nothing behind.
      database.write([&](db::Session&) {
        book_due_date(c, rule, crypto::new_uuid_v7(), date, number(rule, "amount_cents"));
        note_auto_booked(c.db, c.user, text(rule, "id"), date, c.stamp);
      });
      // Counted only when nothing threw: with three due dates of which the second is refused, the
      // result is 2.
      ++booked;
    } catch (const http::ProblemError&) {
      // A guard refused it (say, a withdrawal the goal cannot cover): it
      // stays open for the person to settle.
    }
  }
  return booked;
}

void catch_up(db::Database& database, const std::string& user) {
  // A cheap read first, so the account lock is taken only when setup or a due booking is pending.
  const bool work = database.read_value<bool>([&](db::Session& db) {
    return !is_set_up(db, user) || has_due_auto_bookings(db, user, today_of(db, user));
  });
  if (!work) return;
  sync::write_account(database, user, [&](db::Session& db) {
    auto c = context(db, user, util::format_utc(util::now()));
    // Under the lock both decisions are made again: ensure_setup() does nothing if setup happened
    // meanwhile, and auto_book() lists due dates afresh.
    ensure_setup(c);
    auto_book(database, c);
  });
}

void run_auto_booking(db::Database& database) {
  // If another process holds the job lock, this run does nothing.
  const auto lock = database.try_lock_job("finance_auto_booking");
  if (!lock) return;
  const auto users = database.read_value<std::vector<std::string>>([](db::Session& db) {
    std::vector<std::string> out;
    for (const auto& r :
         db.query("SELECT DISTINCT user_id FROM finance_recurring_rules WHERE auto_book = 1 AND "
                  "active = 1 AND deleted_at IS NULL",
                  {})) {
      out.push_back(r.text(0));
    }
    return out;
  });
  int booked = 0;
  for (const auto& user : users) {
    try {
      // Each user is checked in a read first and written only when a due date remains.
      const bool due = database.read_value<bool>(
          [&](db::Session& db) { return has_due_auto_bookings(db, user, today_of(db, user)); });
      if (!due) continue;
      sync::write_account(database, user, [&](db::Session& db) {
        auto c = context(db, user, util::format_utc(util::now()));
        booked += auto_book(database, c);
      });
    } catch (const http::ProblemError&) {
      // The account went away meanwhile.
    }
  }
  // A run that booked nothing logs nothing.
  if (booked > 0) log::info("auto_booked", {{"bookings", std::to_string(booked)}});
}

json::object settings_record(db::Session& db, const std::string& user) {
  auto rows = live_rows(db, settings_table(), user);
  // An account without live settings gets the default values with a null id.
  if (rows.empty()) {
    return {{"id", nullptr},         {"currency", "EUR"},     {"warning_percent", 90},
            {"created_at", nullptr}, {"updated_at", nullptr}, {"deleted_at", nullptr}};
  }
  return wire(settings_table(), rows.front(), text(rows.front(), "currency"));
}

json::array list_of(db::Session& db, const std::string& user, const Table& t) {
  const auto currency = currency_of(db, user);
  json::array out;
  for (const auto& r : live_rows(db, t, user)) out.push_back(wire(t, r, currency));
  return out;
}

json::object budgets_record(db::Session& db, const std::string& user) {
  return {{"versions", list_of(db, user, versions_table())},
          {"overrides", list_of(db, user, overrides_table())}};
}

json::array debts_list(db::Session& db, const std::string& user) {
  const auto currency = currency_of(db, user);
  std::map<std::string, json::array> charges;
  // Charges are grouped by debt_id in one pass; charges whose debt is not live are never put into
  // the answer.
  for (const auto& ch : live_rows(db, charges_table(), user)) {
    charges[text(ch, "debt_id")].push_back(wire(charges_table(), ch, currency));
  }
  json::array out;
  for (const auto& d : live_rows(db, debts_table(), user)) {
    auto record = wire(debts_table(), d, currency);
    auto found = charges.find(text(d, "id"));
    // Each debt id appears once, so its charge list can be moved out of the map; a debt without
    // charges gets an empty array.
    record["charges"] = found == charges.end() ? json::array{} : std::move(found->second);
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace qm::finance
