#pragma once

#include <boost/json.hpp>
#include <string>

#include "base/db/database.hpp"
#include "finance/requests.hpp"
#include "finance/store.hpp"

namespace qm::finance {

// What every write of one account's planner needs: the account, its day
// and language, the change stamp of the running transaction and the time
// the action happened (for created_at).
struct Context {
  db::Session& db;
  std::string user;
  std::string today;
  std::string locale;
  std::string stamp;
  std::string acted;
};

// Builds the context inside the account's write transaction.
Context context(db::Session& db, const std::string& user, const std::string& acted);

// The account's day in its own zone.
std::string today_of(db::Session& db, const std::string& user);

// Makes the settings and the starter categories once per account: a second
// call, even after every starter was deleted, makes nothing. Answers whether
// it made them.
bool ensure_setup(Context& c);
bool is_set_up(db::Session& db, const std::string& user);

// The named writes. Each runs inside the caller's write transaction, refuses
// with a problem (and leaves its changes to be rolled back) and answers the
// record the service stores.
boost::json::object save_settings(Context& c, const Row& fields);
boost::json::object save_category(Context& c, const std::string& id, const Row& fields);
void delete_category(Context& c, const std::string& id);
boost::json::object save_transaction(Context& c, const std::string& id, const Row& fields);
void delete_transaction(Context& c, const std::string& id);
boost::json::object save_rule(Context& c, const std::string& id, const Row& fields);
void delete_rule(Context& c, const std::string& id);
boost::json::object mark_paid(Context& c, const std::string& rule_id, const std::string& date,
                              const PaidRequest& request);
boost::json::object save_budget(Context& c, const Table& t, const std::string& id,
                                const Row& fields);
void delete_budget(Context& c, const Table& t, const std::string& id);
boost::json::object save_goal(Context& c, const std::string& id, const Row& fields);
void delete_goal(Context& c, const std::string& id);
boost::json::object save_debt(Context& c, const std::string& id, const Row& fields);
void delete_debt(Context& c, const std::string& id);
boost::json::object save_charge(Context& c, const std::string& debt_id, const std::string& id,
                                const Row& fields);
void delete_charge(Context& c, const std::string& debt_id, const std::string& id);

// Whether any rule of the account has a due date to book by itself (read
// only, so that reads need not take the write lock for nothing).
bool has_due_auto_bookings(db::Session& db, const std::string& user, const std::string& today);

// Books every due date of the account's auto-booking rules from their
// auto_book_from to today that was never settled, each in a savepoint of its
// own through `database`: one a guard refuses is left open and the rest go
// on. Answers how many it booked.
int auto_book(db::Database& database, Context& c);

// Before a read: sets the planner up on first access and books what is due
// (the daily run may not have come by yet). Takes the account's write lock
// only when there is something to do.
void catch_up(db::Database& database, const std::string& user);

// The timed run: books the due dates of every account with auto-booking
// rules, each account in its own transaction; one process at a time.
void run_auto_booking(db::Database& database);

// The reads, each with the account's currency.
boost::json::object settings_record(db::Session& db, const std::string& user);
boost::json::array list_of(db::Session& db, const std::string& user, const Table& t);
boost::json::object budgets_record(db::Session& db, const std::string& user);
boost::json::array debts_list(db::Session& db, const std::string& user);

}  // namespace qm::finance
