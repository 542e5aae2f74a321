#pragma once

#include <boost/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/db/database.hpp"
#include "sync/feed.hpp"

namespace qm::finance {

// How a column reads into a record.
enum class Kind {
  text,
  integer,
  flag,    // stored 0 or 1, a boolean in records
  amount,  // whole cents in `<name>_cents`; on the wire {amount_cents, currency}
};

struct Field {
  std::string_view column;
  Kind kind = Kind::text;
};

// One table of the planner, its own columns spelled once (id, created_at,
// updated_at and deleted_at come with every table). Names here never come
// from a request.
struct Table {
  std::string_view name;
  std::vector<Field> fields;
  std::string_view order;
};

const Table& settings_table();
const Table& categories_table();
const Table& transactions_table();
const Table& rules_table();
const Table& versions_table();
const Table& overrides_table();
const Table& goals_table();
const Table& debts_table();
const Table& charges_table();

// A row as the domain handles it: every column under its own name
// (`amount_cents`, `is_withdrawal` as a boolean), null where empty.
using Row = boost::json::object;

// This domain's SQL; every statement is scoped to one account.

// A row of `t` by id, deleted ones included.
std::optional<Row> find_row(db::Session& s, const Table& t, const std::string& user,
                            const std::string& id);
// The live rows of `t` matching `where` (a condition with "?" for `params`,
// or empty), in the table's order.
std::vector<Row> live_rows(db::Session& s, const Table& t, const std::string& user,
                           std::string_view where = {}, const std::vector<db::Value>& params = {});
// Writes a row: inserted when `exists` is false, else every column replaced.
void store_row(db::Session& s, const Table& t, const std::string& user, const Row& row,
               bool exists);
// Leaves a tombstone stamped `stamp`; answers whether a live row was there.
bool tombstone(db::Session& s, const Table& t, const std::string& user, const std::string& id,
               const std::string& stamp);
// How many live rows of `t` the account holds, counted once per
// transaction and kept up to date by store_row and tombstone.
std::int64_t live_count(db::Session& s, const Table& t, const std::string& user);

// The account's currency: EUR until the settings exist.
std::string currency_of(db::Session& s, const std::string& user);

// The record the reads and the change feed answer.
boost::json::object wire(const Table& t, const Row& row, const std::string& currency);

// One page of bookings, newest first (booked_on, then created_at, then id,
// all descending); `after` is the last row of the previous page.
struct PageMark {
  std::string booked_on;
  std::string created_at;
  std::string id;
};
struct TransactionPage {
  std::vector<Row> rows;
  std::optional<PageMark> next;
};
TransactionPage transaction_page(db::Session& s, const std::string& user, std::size_t limit,
                                 const std::optional<PageMark>& after);

// Sums over the live bookings the guards read.
std::int64_t goal_movements(db::Session& s, const std::string& user, const std::string& goal_id);
std::int64_t debt_payments(db::Session& s, const std::string& user, const std::string& debt_id);
std::int64_t debt_charges(db::Session& s, const std::string& user, const std::string& debt_id);

// The due dates of a rule from `from` on that any booking, deleted ones
// included, ever settled, or that the service booked by itself.
std::set<std::string> ever_settled(db::Session& s, const std::string& user,
                                   const std::string& rule_id, const std::string& from);
void note_auto_booked(db::Session& s, const std::string& user, const std::string& rule_id,
                      const std::string& date, const std::string& at);

// The planner's tables in the change feed.
void register_feed(sync::FeedRegistry& feed);

}  // namespace qm::finance
