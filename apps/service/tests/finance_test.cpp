/*
 * Drives the planner's HTTP API end to end against a service that holds two accounts, through a
 * Device that prefixes /api/v1/finance and adds helpers for paging, sync batches, the timezone and
 * activity events. Each test writes its own rows by PUT under fixed test UUIDs, then checks the
 * answers, the booking list and the change feed. Several tests send requests from threads, each on
 * its own copy of one Device, to show that racing first reads and racing settles produce only one
 * result. The last test starts its own service with a one-second auto-booking job and watches only
 * the change feed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
using namespace std::chrono;

// A device of the planner: paths below /api/v1/finance.
struct Device : BearerDevice {
  using BearerDevice::BearerDevice;
  // Every path is relative to /api/v1/finance. The optional key is passed on to send, and the
  // upsert test uses it to repeat the same write.
  HttpResponse put(const std::string& path, const json::value& body, const std::string& key = {}) {
    return send("PUT", "/api/v1/finance" + path, body, key);
  }
  HttpResponse del(const std::string& path) {
    return send("DELETE", "/api/v1/finance" + path, json::object{});
  }
  json::value read(const std::string& path) {
    auto res = get("/api/v1/finance" + path);
    EXPECT_EQ(res.status, 200u) << path << ": " << res.body;
    return res.json().at("data");
  }
  // Every booking, following the pages.
  json::array bookings() {
    json::array all;
    std::string cursor;
    // Follows next_cursor at the largest page size until the cursor is null, with at most 100
    // pages of 200, which is 20000 bookings.
    for (int page = 0; page < 100; ++page) {
      auto res = get("/api/v1/finance/transactions?limit=200" +
                     (cursor.empty() ? std::string() : "&cursor=" + cursor));
      EXPECT_EQ(res.status, 200u) << res.body;
      const auto body = res.json();
      for (const auto& r : body.at("data").as_array()) all.push_back(r);
      const auto& next = body.at("meta").at("next_cursor");
      if (next.is_null()) break;
      cursor = next.as_string();
    }
    return all;
  }
  // Returns the whole answer. Its data array holds one outcome per mutation, in the order the
  // mutations were sent.
  json::object batch(const json::array& mutations) {
    auto res = send("POST", "/api/v1/sync/mutations", json::object{{"mutations", mutations}});
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.json().as_object();
  }
  // Sets the account's timezone, which decides the account's today for auto-booking. The ASSERT
  // sits inside a void helper, so a failure ends only this helper, not the test.
  void zone(const std::string& timezone) {
    ASSERT_EQ(send("PATCH", "/api/v1/me", json::object{{"timezone", timezone}}).status, 200u);
  }
  // Reads the whole change feed and keeps the activity events of one kind. An event's data may
  // arrive as a JSON string or as an object, and both come back as objects. The list is empty when
  // the feed has no activity_events.
  std::vector<json::object> events(const std::string& kind) {
    std::vector<json::object> out;
    const auto changes = get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json().at("data");
    if (const auto* rows = changes.as_object().if_contains("activity_events")) {
      for (const auto& e : rows->as_array()) {
        if (e.at("kind").as_string() == kind) {
          const auto& d = e.at("data");
          out.push_back(d.is_string() ? json::parse(d.as_string()).as_object() : d.as_object());
        }
      }
    }
    return out;
  }
};

std::string id(long n) {
  return test_uuid(n);
}

// Records any answer other than 200 as a failure, then returns data as an object. It serves both
// to check a write and to read its result.
json::object data(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200u) << r.body;
  return r.json().at("data").as_object();
}

// Returns the first message for one field under errors. It gives an empty string when the answer
// has no errors or none for that field, so a mismatch still prints a readable value.
std::string field_error(const HttpResponse& r, const char* field) {
  const auto body = r.json().as_object();
  const auto* errors = body.if_contains("errors");
  if (!errors || !errors->as_object().contains(field)) return {};
  return std::string(errors->at(field).at(0).as_string());
}

// An expense with no category and an explicit null note. Tests change single fields of it to build
// bad input.
json::object expense(const std::string& description, std::int64_t cents, const std::string& day) {
  return {{"kind", "expense"},
          {"description", description},
          {"amount_cents", cents},
          {"booked_on", day},
          {"note", nullptr}};
}

// A savings booking, always dated 2026-12-01. A withdrawal takes money out of the goal instead of
// adding to it.
json::object savings(const std::string& goal, std::int64_t cents, bool withdrawal = false) {
  return {{"kind", "savings"},     {"description", "Savings"},
          {"amount_cents", cents}, {"booked_on", "2026-12-01"},
          {"goal_id", goal},       {"is_withdrawal", withdrawal},
          {"note", nullptr}};
}

// Today's date in the given zone, as YYYY-MM-DD text.
std::string today_in(const std::string& zone) {
  return util::date_in_zone(zone, util::now());
}

using FinanceTest = TwoAccountsTest;

TEST_F(FinanceTest, FirstReadsSideBySideMakeOneSetOfStartersThatStaysDeleted) {
  Device ada(service, "ada@example.test");
  // The seven reads, any of which may be the account's first finance access and so the one that
  // creates its defaults.
  const char* reads[] = {"/settings", "/categories",    "/transactions", "/recurring-rules",
                         "/budgets",  "/savings-goals", "/debts"};
  std::vector<std::thread> threads;
  std::vector<unsigned> statuses(7);
  for (int i = 0; i < 7; ++i) {
    // Each thread gets its own copy of the device and writes only its own slot in statuses, so the
    // threads share nothing they change.
    threads.emplace_back([&statuses, &reads, i, d = ada]() mutable {
      statuses[i] = d.get(std::string("/api/v1/finance") + reads[i]).status;
    });
  }
  for (auto& t : threads) t.join();
  for (auto s : statuses) EXPECT_EQ(s, 200u);

  // After the racing reads there must be exactly one set of defaults: the currency, the warning
  // share and the 14 starter categories checked below.
  const auto settings = ada.read("/settings").as_object();
  EXPECT_EQ(settings.at("currency").as_string(), "EUR");
  EXPECT_EQ(settings.at("warning_percent").as_int64(), 90);
  auto categories = ada.read("/categories").as_array();
  // Spot checks of the starter order: housing first, the fixed group at index 3 and flexible from
  // index 4, expense kind at index 10, then income from Salary at index 11 through index 13.
  ASSERT_EQ(categories.size(), 14u);
  EXPECT_EQ(categories[0].at("name").as_string(), "Housing");
  EXPECT_EQ(categories[0].at("icon").as_string(), "home");
  EXPECT_EQ(categories[3].at("group_type").as_string(), "fixed");
  EXPECT_EQ(categories[4].at("group_type").as_string(), "flexible");
  EXPECT_EQ(categories[10].at("kind").as_string(), "expense");
  EXPECT_EQ(categories[11].at("name").as_string(), "Salary");
  EXPECT_EQ(categories[13].at("icon").as_string(), "coins");
  EXPECT_EQ(categories[13].at("kind").as_string(), "income");
  // Creating the starters makes no budget versions.
  EXPECT_EQ(ada.read("/budgets").as_object().at("versions").as_array().size(), 0u);

  // Deleted starters never come back.
  const auto housing = std::string(categories[0].at("id").as_string());
  EXPECT_EQ(ada.del("/categories/" + housing).status, 204u);
  // Deleting twice answers 204 both times. The next read must not recreate the deleted starter, so
  // 13 remain, with Utilities now first.
  EXPECT_EQ(ada.del("/categories/" + housing).status, 204u);
  categories = ada.read("/categories").as_array();
  EXPECT_EQ(categories.size(), 13u);
  EXPECT_EQ(categories[0].at("name").as_string(), "Utilities");

  // Settings change; a share outside 50 to 100 is refused.
  auto saved =
      data(ada.put("/settings", json::object{{"currency", "CHF"}, {"warning_percent", 80}}));
  EXPECT_EQ(saved.at("currency").as_string(), "CHF");
  // 49 is just below the allowed minimum of 50.
  EXPECT_EQ(
      field_error(ada.put("/settings", json::object{{"warning_percent", 49}}), "warning_percent"),
      "The warning share is a whole number from 50 to 100.");
  // A currency outside the accepted set is refused: the test shows CHF accepted and JPY refused.
  EXPECT_EQ(ada.put("/settings", json::object{{"currency", "JPY"}}).status, 422u);
  auto booked = data(ada.put("/transactions/" + id(1), expense("Rent", 2499, "2026-12-01")));
  // The booking's amount comes back in the account's currency, which is CHF after the change
  // above.
  EXPECT_EQ(booked.at("amount"), (json::object{{"amount_cents", 2499}, {"currency", "CHF"}}));
}

TEST_F(FinanceTest, CategoriesKeepTheirNamesKindsAndBudgets) {
  Device ada(service, "ada@example.test");
  ada.read("/categories");
  struct Clash {
    const char* name;
    const char* kind;
    unsigned status;
  } clashes[] = {
      {"  groceries ", "expense", 422},  // a starter, in another case
      {"GROCERIES", "income", 200},      // income may share an expense name
      {"Ärzte", "expense", 200},        {"ÄRZTE", "expense", 422}, {"ärzte", "income", 200},
  };
  // Ids run from 101 upward, one per case, so every PUT makes a new category and only its name can
  // clash.
  long n = 100;
  for (const auto& c : clashes) {
    SCOPED_TRACE(c.name);
    auto res = ada.put("/categories/" + id(++n), json::object{{"name", c.name}, {"kind", c.kind}});
    // Names clash when they match ignoring surrounding spaces and case, non-ASCII letters
    // included, but only within the same kind.
    EXPECT_EQ(res.status, c.status) << res.body;
    if (c.status == 422) {
      EXPECT_EQ(field_error(res, "name"), "You already have a category with this name.");
    }
  }
  // Defaults, trimming, carry-over for expenses only, the end of the order.
  auto gym =
      data(ada.put("/categories/" + id(200),
                   json::object{{"name", " Gym "}, {"kind", "income"}, {"carryover", true}}));
  // The name is trimmed. An income category gets the default wallet icon and the flexible group,
  // and it loses carryover, which only expense categories keep.
  EXPECT_EQ(gym.at("name").as_string(), "Gym");
  EXPECT_EQ(gym.at("icon").as_string(), "wallet");
  EXPECT_EQ(gym.at("group_type").as_string(), "flexible");
  EXPECT_FALSE(gym.at("carryover").as_bool());
  // New categories sort after the 14 starters.
  EXPECT_GE(gym.at("sort_order").as_int64(), 14);
  // An icon outside the known set is refused with 422.
  EXPECT_EQ(ada.put("/categories/" + id(201),
                    json::object{{"name", "X"}, {"kind", "expense"}, {"icon", "rocket"}})
                .status,
            422u);

  // A category in use keeps its kind and cannot be deleted.
  auto food =
      data(ada.put("/categories/" + id(300), json::object{{"name", "Food"}, {"kind", "expense"}}));
  auto booking = expense("Bakery", 350, "2026-12-02");
  booking["category_id"] = id(300);
  data(ada.put("/transactions/" + id(301), booking));
  // Now that a booking uses Food, changing its kind is refused on the kind field, and deleting it
  // is refused with category_in_use.
  EXPECT_EQ(field_error(ada.put("/categories/" + id(300),
                                json::object{{"name", "Food"}, {"kind", "income"}}),
                        "kind"),
            "The kind cannot change while bookings or rules use this category.");
  auto refused = ada.del("/categories/" + id(300));
  EXPECT_EQ(refused.status, 422u);
  EXPECT_EQ(refused.code(), "category_in_use");

  // Archive and restore with only name, kind and archived.
  auto archived = data(ada.put("/categories/" + id(300), json::object{{"name", "Food"},
                                                                      {"kind", "expense"},
                                                                      {"icon", "utensils"},
                                                                      {"group_type", "fixed"},
                                                                      {"carryover", true},
                                                                      {"archived", true}}));
  EXPECT_TRUE(archived.at("archived").as_bool());
  // The restore sends only name, kind and archived, yet the icon, carryover and sort order set
  // earlier survive, so fields left out keep their stored values.
  auto restored =
      data(ada.put("/categories/" + id(300),
                   json::object{{"name", "Food"}, {"kind", "expense"}, {"archived", false}}));
  EXPECT_FALSE(restored.at("archived").as_bool());
  EXPECT_EQ(restored.at("icon").as_string(), "utensils");
  EXPECT_TRUE(restored.at("carryover").as_bool());
  EXPECT_EQ(restored.at("sort_order"), food.at("sort_order"));

  // Budgets: expense categories only, months on day 01, one per category and month.
  auto v1 =
      data(ada.put("/budget-versions/" + id(310), json::object{{"category_id", id(300)},
                                                               {"effective_month", "2026-12-01"},
                                                               {"amount_cents", 0}}));
  // A budget of zero is allowed.
  EXPECT_EQ(v1.at("amount").at("amount_cents").as_int64(), 0);
  data(ada.put("/budget-versions/" + id(311), json::object{{"category_id", id(300)},
                                                           {"effective_month", "2026-12-01"},
                                                           {"amount_cents", 40000}}));
  data(ada.put(
      "/budget-overrides/" + id(312),
      json::object{{"category_id", id(300)}, {"month", "2027-01-01"}, {"amount_cents", 100}}));
  // The second version for the same category and month replaced the first, so one version remains,
  // and it is 311.
  auto budgets = ada.read("/budgets").as_object();
  ASSERT_EQ(budgets.at("versions").as_array().size(), 1u);
  EXPECT_EQ(budgets.at("versions").at(0).at("id").as_string(), id(311));
  // The effective month must be written as day 01, so 2026-12-02 is refused.
  EXPECT_EQ(field_error(ada.put("/budget-versions/" + id(313),
                                json::object{{"category_id", id(300)},
                                             {"effective_month", "2026-12-02"},
                                             {"amount_cents", 1}}),
                        "effective_month"),
            "A month is written as its first day, like 2027-02-01.");
  // id(200) is the income category Gym, which cannot have a budget.
  EXPECT_EQ(field_error(ada.put("/budget-versions/" + id(313),
                                json::object{{"category_id", id(200)},
                                             {"effective_month", "2026-12-01"},
                                             {"amount_cents", 1}}),
                        "category_id"),
            "Budgets are set for expense categories only.");
  // Two versions and one override were saved, one budget_changed event each. The refused writes
  // made none.
  EXPECT_EQ(ada.events("budget_changed").size(), 3u);

  // Deleting an unused category takes its budgets with it.
  EXPECT_EQ(ada.del("/transactions/" + id(301)).status, 204u);
  // With its only booking gone, Food can be deleted, and its versions and overrides are deleted
  // with it.
  EXPECT_EQ(ada.del("/categories/" + id(300)).status, 204u);
  budgets = ada.read("/budgets").as_object();
  EXPECT_TRUE(budgets.at("versions").as_array().empty());
  EXPECT_TRUE(budgets.at("overrides").as_array().empty());
}

TEST_F(FinanceTest, BookingsRefuseBadInputInTheCallersLanguage) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  // A goal of the second account. Below, this account's booking must treat it as a goal that does
  // not exist.
  data(
      bob.put("/savings-goals/" + id(900), json::object{{"name", "Bob's"}, {"target_cents", 100}}));
  struct Case {
    const char* name;
    json::object body;
    const char* field;
    const char* message;
  } cases[] = {
      {"decimal amount", expense("Tea", 0, "2026-12-01"), "amount_cents",
       "An amount in whole cents is expected."},
      {"text amount", expense("Tea", 0, "2026-12-01"), "amount_cents",
       "An amount in whole cents is expected."},
      {"zero", expense("Tea", 0, "2026-12-01"), "amount_cents",
       "Enter an amount between 0.01 and 9,999,999,999.99."},
      {"negative", expense("Tea", -5, "2026-12-01"), "amount_cents",
       "Enter an amount between 0.01 and 9,999,999,999.99."},
      {"too large", expense("Tea", 1'000'000'000'000, "2026-12-01"), "amount_cents",
       "Enter an amount between 0.01 and 9,999,999,999.99."},
      {"no such day", expense("Tea", 100, "2027-02-30"), "booked_on", "Please enter a valid date."},
      {"long description", expense(std::string(181, 'x'), 100, "2026-12-01"), "description",
       "Please use at most 180 characters."},
      {"unknown kind", expense("Tea", 100, "2026-12-01"), "kind",
       "The kind is one of income, expense, savings and debt_payment."},
      {"another account's goal", savings(id(900), 100), "goal_id",
       "There is no such savings goal."},
      {"savings without goal", savings(id(900), 100), "goal_id", "Choose a savings goal."},
      {"category of no one", expense("Tea", 100, "2026-12-01"), "category_id",
       "There is no such category."},
  };
  // The helpers cannot build wrongly typed fields, so five cases are patched after the array is
  // built: index 0 gets a decimal, 1 a string, 7 an unknown kind, 9 a null goal and 10 a category
  // id that no one owns.
  cases[0].body["amount_cents"] = 24.99;
  cases[1].body["amount_cents"] = "2499";
  cases[7].body["kind"] = "gift";
  cases[9].body["goal_id"] = nullptr;
  cases[10].body["category_id"] = id(777);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes the same id, and none of them may be stored, which the empty list below
    // confirms.
    auto res = ada.put("/transactions/" + id(1), c.body);
    EXPECT_EQ(res.status, 422u) << res.body;
    EXPECT_EQ(field_error(res, c.field), c.message) << res.body;
  }
  EXPECT_TRUE(ada.bookings().empty());

  // With Accept-Language set to de the messages switch language. cases[2] is the zero amount, now
  // refused in German with German number formatting.
  ada.auth["Accept-Language"] = "de";
  auto res = ada.put("/transactions/" + id(1), cases[2].body);
  EXPECT_EQ(field_error(res, "amount_cents"),
            "Gib einen Betrag zwischen 0,01 und 9.999.999.999,99 ein.");
  res =
      ada.put("/categories/" + id(2), json::object{{"name", "lebensmittel"}, {"kind", "expense"}});
  // The starters are named in English, so the German word clashes with none of them; the second
  // spelling in another case then clashes with the first.
  EXPECT_EQ(res.status, 200u) << res.body;  // the starters were named in English
  res =
      ada.put("/categories/" + id(3), json::object{{"name", "LEBENSMITTEL"}, {"kind", "expense"}});
  EXPECT_EQ(field_error(res, "name"), "Du hast schon eine Kategorie mit diesem Namen.");
}

TEST_F(FinanceTest, BookingsAreUpsertsWithTombstonesAndRevival) {
  Device ada(service, "ada@example.test");
  Device bob(service, "bob@example.test");
  // A pocket sort: only kind, description, amount and day.
  auto b = data(ada.put("/transactions/" + id(1),
                        json::object{{"kind", "income"},
                                     {"description", " Refund "},
                                     {"amount_cents", 999'999'999'999},
                                     {"booked_on", "2026-12-03"}},
                        "key-1"));
  // The description is trimmed, and fields not sent come back as defaults: no category, no note,
  // not a withdrawal, not deleted. 999'999'999'999 cents is the largest amount accepted,
  // 9,999,999,999.99.
  EXPECT_EQ(b.at("description").as_string(), "Refund");
  EXPECT_TRUE(b.at("category_id").is_null());
  EXPECT_TRUE(b.at("note").is_null());
  EXPECT_FALSE(b.at("is_withdrawal").as_bool());
  EXPECT_TRUE(b.at("deleted_at").is_null());
  // The same write again answers the same row.
  auto again = ada.put("/transactions/" + id(1),
                       json::object{{"kind", "income"},
                                    {"description", " Refund "},
                                    {"amount_cents", 999'999'999'999},
                                    {"booked_on", "2026-12-03"}},
                       "key-1");
  // The repeated PUT with the same key returns exactly the stored row, field for field.
  EXPECT_EQ(data(again), b);

  // Fields of another kind are dropped; a blank note is null.
  auto changed = expense("Refund", 500, "2026-12-03");
  changed["is_withdrawal"] = true;
  changed["note"] = "   ";
  // is_withdrawal applies to savings bookings, so an expense drops it. A note of only spaces
  // becomes null.
  b = data(ada.put("/transactions/" + id(1), changed));
  EXPECT_FALSE(b.at("is_withdrawal").as_bool());
  EXPECT_TRUE(b.at("note").is_null());
  EXPECT_EQ(b.at("kind").as_string(), "expense");

  // Bob sees none of it and cannot delete it; his own id is his own row.
  EXPECT_TRUE(bob.bookings().empty());
  EXPECT_EQ(bob.del("/transactions/" + id(1)).status, 404u);
  // The same UUID under the other account makes a separate row and leaves this account's booking
  // untouched.
  data(bob.put("/transactions/" + id(1), expense("Bob's", 1, "2026-12-01")));
  EXPECT_EQ(ada.bookings().at(0).at("description").as_string(), "Refund");

  // Delete leaves a tombstone in the feed; the same PUT revives it (undo).
  EXPECT_EQ(ada.del("/transactions/" + id(1)).status, 204u);
  // A second delete of the same booking still answers 204, while an id that was never written
  // answers 404.
  EXPECT_EQ(ada.del("/transactions/" + id(1)).status, 204u);
  EXPECT_EQ(ada.del("/transactions/" + id(2)).status, 404u);
  EXPECT_TRUE(ada.bookings().empty());
  // The feed still carries the deleted row, with deleted_at set and its last amount, so devices
  // can remove it.
  const auto changes = ada.get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json().at("data");
  const auto& rows = changes.at("finance_transactions").as_array();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].at("deleted_at").is_null());
  EXPECT_EQ(rows[0].at("amount").at("amount_cents").as_int64(), 500);
  // Writing the same id again clears deleted_at, which is how an undo brings the row back.
  b = data(ada.put("/transactions/" + id(1), expense("Refund", 500, "2026-12-03")));
  EXPECT_TRUE(b.at("deleted_at").is_null());
  EXPECT_EQ(ada.bookings().size(), 1u);

  // A batch of writes travels like direct ones; a refused entry does not stop the rest.
  auto res = ada.batch({
      mutation("m1", "PUT", "/finance/transactions/" + id(10), expense("A", 100, "2026-12-04")),
      mutation("m2", "PUT", "/finance/transactions/" + id(11), expense("B", 0, "2026-12-04")),
      mutation("m3", "DELETE", "/finance/transactions/" + id(1)),
      mutation("m4", "PUT", "/finance/savings-goals/" + id(12),
               json::object{{"name", "Trip"}, {"target_cents", 5000}}),
  });
  // m2 has a zero amount and is rejected. The other three are applied even so.
  const char* outcomes[] = {"applied", "rejected", "applied", "applied"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(res.at("data").at(i).at("outcome").as_string(), outcomes[i]) << i;
  }
  // m3 deleted id(1) and m2 rejected id(11), so only id(10) is left.
  auto all = ada.bookings();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].at("id").as_string(), id(10));
}

TEST_F(FinanceTest, PagesWalkEveryBookingOnceWhileOthersAreAdded) {
  Device ada(service, "ada@example.test");
  json::array batch;
  // 420 bookings spread over three days, sent in batches of 100, with the last 20 sent after the
  // loop.
  for (int i = 0; i < 420; ++i) {
    // Many bookings share a day, so the order falls back on created_at and id.
    const auto day = "2026-11-" + std::string(i % 3 == 0 ? "05" : i % 3 == 1 ? "06" : "20");
    batch.push_back(mutation("p" + std::to_string(i), "PUT",
                             "/finance/transactions/" + id(1000 + i),
                             expense("B" + std::to_string(i), 100 + i, day)));
    if (batch.size() == 100) {
      ada.batch(batch);
      batch = {};
    }
  }
  ada.batch(batch);

  std::set<std::string> seen;
  std::string cursor;
  // Pages come newest first by booked_on, then created_at, then id. The text "9999" sorts above
  // any date, so the first key always passes.
  std::string previous_key = "9999";
  int pages = 0;
  for (;; ++pages) {
    auto res = ada.get("/api/v1/finance/transactions?limit=150" +
                       (cursor.empty() ? std::string() : "&cursor=" + cursor));
    ASSERT_EQ(res.status, 200u) << res.body;
    const auto body = res.json();
    for (const auto& r : body.at("data").as_array()) {
      const auto key = std::string(r.at("booked_on").as_string()) + "|" +
                       std::string(r.at("created_at").as_string()) + "|" +
                       std::string(r.at("id").as_string());
      EXPECT_LT(key, previous_key);
      previous_key = key;
      seen.insert(std::string(r.at("id").as_string()));
    }
    // New bookings before and after the page just read.
    data(ada.put("/transactions/" + id(5000 + pages * 2), expense("New", 1, "2026-12-30")));
    // Each new booking dated 2026-12-30 sorts ahead of every page already read, so if it turned up
    // later it would break the falling order checked above. Each one dated 2026-11-01 sorts behind
    // them all and must still be reached.
    data(ada.put("/transactions/" + id(5001 + pages * 2), expense("Old", 1, "2026-11-01")));
    const auto& next = body.at("meta").at("next_cursor");
    if (next.is_null()) break;
    cursor = next.as_string();
  }
  // Every one of the 420 original bookings must have been seen on some page.
  for (int i = 0; i < 420; ++i) EXPECT_TRUE(seen.contains(id(1000 + i))) << i;
  // Older bookings added meanwhile still come on a later page.
  EXPECT_TRUE(seen.contains(id(5001)));
  // pages counts the pages after the first, so at least three pages were read.
  EXPECT_GE(pages, 2);

  // Limits outside 1 to 200, a limit that is not a number, and malformed cursors are all refused
  // with 422.
  for (const char* query : {"limit=0", "limit=201", "limit=abc", "cursor=zz", "cursor=6162"}) {
    auto res = ada.get(std::string("/api/v1/finance/transactions?") + query);
    EXPECT_EQ(res.status, 422u) << query;
  }
}

TEST_F(FinanceTest, DueDatesAreSettledOnceAndOpenedAgain) {
  Device ada(service, "ada@example.test");
  // A monthly rule from January 31 to April 30. The test treats February 28 and March 31 as due
  // dates, so a rule starting on the 31st falls due on the last day of shorter months.
  auto rule = data(ada.put("/recurring-rules/" + id(1), json::object{{"kind", "expense"},
                                                                     {"description", "Rent"},
                                                                     {"amount_cents", 95000},
                                                                     {"frequency", "monthly"},
                                                                     {"starts_on", "2027-01-31"},
                                                                     {"ends_on", "2027-04-30"}}));
  // A new rule is active, does not auto-book, has no auto_book_from, and creating it logs one
  // recurring_rule_created event.
  EXPECT_TRUE(rule.at("active").as_bool());
  EXPECT_FALSE(rule.at("auto_book").as_bool());
  EXPECT_TRUE(rule.at("auto_book_from").is_null());
  EXPECT_EQ(ada.events("recurring_rule_created").size(), 1u);
  // An ends_on before starts_on is refused on the ends_on field.
  EXPECT_EQ(
      field_error(ada.put("/recurring-rules/" + id(2), json::object{{"kind", "expense"},
                                                                    {"description", "X"},
                                                                    {"amount_cents", 1},
                                                                    {"frequency", "weekly"},
                                                                    {"starts_on", "2027-01-31"},
                                                                    {"ends_on", "2027-01-30"}}),
                  "ends_on"),
      "The end date is before the first due date.");

  const auto paid = [&](const std::string& date, long n, std::int64_t cents) {
    return ada.put("/recurring-rules/" + id(1) + "/occurrences/" + date + "/paid",
                   json::object{{"id", id(n)}, {"amount_cents", cents}});
  };
  // None of these is a due date of the rule: February 27 is not the month's last day, May 31 is
  // after ends_on, January 30 is before the start, February 30 does not exist, and soon is not a
  // date.
  for (const char* date : {"2027-02-27", "2027-05-31", "2027-01-30", "2027-02-30", "soon"}) {
    auto res = paid(date, 10, 95000);
    EXPECT_EQ(res.status, 422u) << date;
    EXPECT_EQ(res.code(), "not_an_occurrence") << date;
  }
  // A zero amount on a valid due date is refused with a code of its own.
  EXPECT_EQ(paid("2027-02-28", 10, 0).code(), "amount_out_of_range");
  // A rule id that does not exist answers 404.
  EXPECT_EQ(ada.put("/recurring-rules/" + id(99) + "/occurrences/2027-02-28/paid",
                    json::object{{"id", id(10)}, {"amount_cents", 1}})
                .status,
            404u);

  // With another amount; a second settle answers the first booking.
  auto booking = data(paid("2027-02-28", 10, 93000));
  // The booking is dated on its due date, carries the rule's description, and is linked to the
  // rule by rule id and occurrence date.
  EXPECT_EQ(booking.at("booked_on").as_string(), "2027-02-28");
  EXPECT_EQ(booking.at("occurrence_date").as_string(), "2027-02-28");
  EXPECT_EQ(booking.at("recurring_rule_id").as_string(), id(1));
  EXPECT_EQ(booking.at("description").as_string(), "Rent");
  // Settling the same date again under a new id returns the booking made first, id(10), instead of
  // making a second one.
  EXPECT_EQ(data(paid("2027-02-28", 11, 95000)).at("id").as_string(), id(10));

  // Settles arriving together make one booking.
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) {
    // Six threads settle March 31 at the same time, each with a different booking id, and only one
    // booking may result.
    threads.emplace_back([i, d = ada]() mutable {
      d.put("/recurring-rules/" + id(1) + "/occurrences/2027-03-31/paid",
            json::object{{"id", id(20 + i)}, {"amount_cents", 95000}});
    });
  }
  for (auto& t : threads) t.join();
  int march = 0;
  for (const auto& b : ada.bookings()) march += b.at("occurrence_date") == "2027-03-31";
  EXPECT_EQ(march, 1);

  // Open again, then paid again with a new booking.
  EXPECT_EQ(ada.del("/transactions/" + id(10)).status, 204u);
  // Deleting the booking reopens February 28, so the next settle makes a new booking under the id
  // it was sent.
  EXPECT_EQ(data(paid("2027-02-28", 12, 95000)).at("id").as_string(), id(12));
  // Three settles made bookings: February as id(10), March once, and February again as id(12).
  EXPECT_EQ(ada.events("bill_marked_paid").size(), 3u);

  // Editing the booking keeps its rule link when the body leaves it out.
  auto edited = data(ada.put("/transactions/" + id(12), expense("Rent Feb", 95000, "2027-03-01")));
  // The expense body carries no rule fields, yet the booking keeps its link to the rule and its
  // occurrence date.
  EXPECT_EQ(edited.at("recurring_rule_id").as_string(), id(1));
  EXPECT_EQ(edited.at("occurrence_date").as_string(), "2027-02-28");

  // Deleting a rule unlinks the debts it paid and keeps its bookings.
  data(ada.put("/debts/" + id(30), json::object{{"name", "Car"}, {"opening_cents", 500000}}));
  data(ada.put("/recurring-rules/" + id(31), json::object{{"kind", "debt_payment"},
                                                          {"description", "Car rate"},
                                                          {"amount_cents", 10000},
                                                          {"frequency", "monthly"},
                                                          {"starts_on", "2027-01-15"},
                                                          {"debt_id", id(30)}}));
  // A debt's instalment rule must be a debt_payment rule for that same debt. Rule 1 is an expense,
  // so it is refused.
  EXPECT_EQ(field_error(ada.put("/debts/" + id(30), json::object{{"name", "Car"},
                                                                 {"opening_cents", 500000},
                                                                 {"recurring_rule_id", id(1)}}),
                        "recurring_rule_id"),
            "The instalment rule must be a debt payment rule of this debt.");
  data(ada.put(
      "/debts/" + id(30),
      json::object{{"name", "Car"}, {"opening_cents", 500000}, {"recurring_rule_id", id(31)}}));
  // Deleting the instalment rule leaves the debt with a null recurring_rule_id.
  EXPECT_EQ(ada.del("/recurring-rules/" + id(31)).status, 204u);
  EXPECT_TRUE(ada.read("/debts").at(0).at("recurring_rule_id").is_null());
  EXPECT_EQ(ada.del("/recurring-rules/" + id(1)).status, 204u);
  // Rule 1's two bookings, id(12) and the March booking, remain after the rule is deleted.
  EXPECT_EQ(ada.bookings().size(), 2u);
}

TEST_F(FinanceTest, GuardsCheckEveryGoalAndDebtAChangeTouches) {
  Device ada(service, "ada@example.test");
  // Two goals. Only Trip receives money here, and Bike starts as the primary goal for the check
  // further down.
  data(ada.put("/savings-goals/" + id(1), json::object{{"name", "Trip"}, {"target_cents", 1000}}));
  data(ada.put("/savings-goals/" + id(2),
               json::object{{"name", "Bike"}, {"target_cents", 1000}, {"primary_goal", true}}));
  // Trip gets 600 in and 400 out, a balance of 200.
  data(ada.put("/transactions/" + id(10), savings(id(1), 600)));
  data(ada.put("/transactions/" + id(11), savings(id(1), 400, true)));

  // Each of these would take Trip below zero.
  struct Case {
    const char* name;
    std::string method;
    json::object body;
  } cases[] = {
      {"withdraw more", "PUT", savings(id(1), 700, true)},
      {"move the deposit to another goal", "PUT", savings(id(2), 600)},
      {"turn the deposit into an expense", "PUT", expense("Savings", 600, "2026-12-01")},
      {"delete the deposit", "DELETE", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the extra withdrawal is a new booking, id(12). The other cases change or delete the 600
    // deposit, id(10). The withdrawal would leave Trip at 200 − 700 = −500, and each of the others
    // at 0 − 400 = −400.
    const auto path = std::string(c.name) == std::string("withdraw more") ? id(12) : id(10);
    auto res = c.method == "PUT" ? ada.put("/transactions/" + path, c.body)
                                 : ada.del("/transactions/" + path);
    EXPECT_EQ(res.status, 422u) << res.body;
    EXPECT_EQ(res.code(), "goal_balance_negative");
  }
  // All four changes were refused, so only the two original bookings exist.
  EXPECT_EQ(ada.bookings().size(), 2u);
  EXPECT_EQ(ada.put("/savings-goals/" + id(1),
                    json::object{{"name", "Trip"}, {"target_cents", 1000}, {"starting_cents", 0}})
                .status,
            200u);

  // Reaching the target is told once, on the transition.
  data(ada.put("/transactions/" + id(13), savings(id(1), 800)));
  // 200 plus 800 brings Trip to its 1000 target, which fires savings_goal_reached. The further 50
  // keeps it above the target and fires nothing more.
  data(ada.put("/transactions/" + id(14), savings(id(1), 50)));
  auto reached = ada.events("savings_goal_reached");
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].at("name").as_string(), "Trip");

  // Only one goal is primary.
  data(ada.put("/savings-goals/" + id(1),
               json::object{{"name", "Trip"}, {"target_cents", 1000}, {"primary_goal", true}}));
  // Making Trip primary takes that status from Bike, so exactly one goal is primary.
  int primaries = 0;
  const auto goals = ada.read("/savings-goals");
  for (const auto& g : goals.as_array()) primaries += g.at("primary_goal").as_bool();
  EXPECT_EQ(primaries, 1);

  // Debts: payments up to what is owed, charges count, paid off once.
  data(ada.put("/debts/" + id(20), json::object{{"name", "Loan"}, {"opening_cents", 1000}}));
  data(ada.put(
      "/debts/" + id(20) + "/charges/" + id(21),
      json::object{{"amount_cents", 200}, {"charged_on", "2026-12-01"}, {"note", " interest "}}));
  auto pay = json::object{{"kind", "debt_payment"},
                          {"description", "Rate"},
                          {"amount_cents", 1200},
                          {"booked_on", "2026-12-02"},
                          {"debt_id", id(20)}};
  // An opening of 1000 plus a charge of 200 makes 1200 owed. A payment of 1200 pays it off and
  // logs debt_paid_off once.
  data(ada.put("/transactions/" + id(22), pay));
  EXPECT_EQ(ada.events("debt_paid_off").size(), 1u);
  pay["amount_cents"] = 1201;
  // Each of these would make payments exceed what is owed: paying 1201, dropping the charge
  // (leaving 1000 owed), or lowering the opening to 999 (leaving 1199 owed).
  EXPECT_EQ(ada.put("/transactions/" + id(22), pay).code(), "debt_overpaid");
  EXPECT_EQ(ada.del("/debts/" + id(20) + "/charges/" + id(21)).code(), "debt_overpaid");
  EXPECT_EQ(
      ada.put("/debts/" + id(20), json::object{{"name", "Loan"}, {"opening_cents", 999}}).code(),
      "debt_overpaid");
  auto debts = ada.read("/debts").as_array();
  ASSERT_EQ(debts.size(), 1u);
  ASSERT_EQ(debts[0].at("charges").as_array().size(), 1u);
  // The charge's note is stored trimmed.
  EXPECT_EQ(debts[0].at("charges").at(0).at("note").as_string(), "interest");
  // The refused changes did not fire the paid-off event a second time.
  EXPECT_EQ(ada.events("debt_paid_off").size(), 1u);
  // A deleted debt takes its charges; its payments stay.
  EXPECT_EQ(ada.del("/debts/" + id(20)).status, 204u);
  EXPECT_TRUE(ada.read("/debts").as_array().empty());
  // Bookings 10, 11, 13, 14 and 22 remain, so the payment outlives its debt.
  EXPECT_EQ(ada.bookings().size(), 5u);
}

TEST_F(FinanceTest, AutoBookingBooksEachDueDateOnceInTheAccountsDay) {
  Device ada(service, "ada@example.test");
  // A zone whose day differs from UTC's right now.
  const auto utc_hour = duration_cast<hours>(util::now().time_since_epoch()).count() % 24;
  const std::string zone = utc_hour < 11 ? "Pacific/Pago_Pago" : "Pacific/Kiritimati";
  ada.zone(zone);
  const auto today = today_in(zone);
  ASSERT_NE(today, today_in("UTC"));
  // The weekly rule starts two weeks back, so today is one of its due dates.
  const auto two_weeks_ago = util::add_days(today, -14);

  data(ada.put("/debts/" + id(1), json::object{{"name", "Small"}, {"opening_cents", 10}}));
  auto weekly = data(ada.put("/recurring-rules/" + id(2), json::object{{"kind", "expense"},
                                                                       {"description", "Box"},
                                                                       {"amount_cents", 2000},
                                                                       {"frequency", "weekly"},
                                                                       {"starts_on", two_weeks_ago},
                                                                       {"auto_book", true}}));
  // Auto-booking starts from the account's today, so the weekly rule's two earlier due dates are
  // not booked.
  EXPECT_EQ(weekly.at("auto_book_from").as_string(), today);
  // A payment above what is owed is left open; the others go on.
  data(ada.put("/recurring-rules/" + id(3), json::object{{"kind", "debt_payment"},
                                                         {"description", "Too much"},
                                                         {"amount_cents", 50},
                                                         {"frequency", "monthly"},
                                                         {"starts_on", today},
                                                         {"debt_id", id(1)},
                                                         {"auto_book", true}}));
  auto later = data(ada.put("/recurring-rules/" + id(4), json::object{{"kind", "income"},
                                                                      {"description", "Salary"},
                                                                      {"amount_cents", 300000},
                                                                      {"frequency", "monthly"},
                                                                      {"starts_on", today},
                                                                      {"auto_book", true}}));
  // The list holds only the weekly rule's booking and the salary's, one each, both dated today in
  // the account's zone. The debt rule's payment of 50 against 10 owed stays open.
  auto bookings = ada.bookings();
  ASSERT_EQ(bookings.size(), 2u) << json::serialize(bookings);
  std::set<std::string> rules;
  for (const auto& b : bookings) {
    EXPECT_EQ(b.at("booked_on").as_string(), today);
    EXPECT_EQ(b.at("occurrence_date").as_string(), today);
    rules.insert(std::string(b.at("recurring_rule_id").as_string()));
  }
  EXPECT_EQ(rules, (std::set<std::string>{id(2), id(4)}));

  // Saving the rule again keeps the day auto-booking began.
  auto body =
      json::object{{"kind", "income"},       {"description", "Salary"}, {"amount_cents", 300000},
                   {"frequency", "monthly"}, {"starts_on", today},      {"auto_book", true}};
  // Saving the rule again with auto_book still on keeps its original auto_book_from.
  EXPECT_EQ(data(ada.put("/recurring-rules/" + id(4), body)).at("auto_book_from"),
            later.at("auto_book_from"));

  // Opened again, a due date stays open: it was booked by itself once.
  for (const auto& b : bookings) {
    // The weekly rule's booking is deleted. The read of the rules below must not book that due
    // date again.
    if (b.at("recurring_rule_id").as_string() == id(2)) {
      EXPECT_EQ(ada.del("/transactions/" + std::string(b.at("id").as_string())).status, 204u);
    }
  }
  EXPECT_EQ(ada.bookings().size(), 1u);
  ada.read("/recurring-rules");
  EXPECT_EQ(ada.bookings().size(), 1u);
  // Switched off, then on again: from today once more, still nothing twice.
  body["auto_book"] = false;
  // Turning auto_book off clears auto_book_from. None of the automatic bookings logged a
  // bill_marked_paid event.
  EXPECT_TRUE(data(ada.put("/recurring-rules/" + id(4), body)).at("auto_book_from").is_null());
  EXPECT_TRUE(ada.events("bill_marked_paid").empty());
}

TEST(FinanceJob, BooksDueDatesWithoutAnyoneReading) {
  // The test starts its own service with the auto-booking job running every second, so a booking
  // can appear without any finance read.
  ServiceProcess service({"--auto-book-seconds", "1"});
  Browser browser(service.client());
  ASSERT_EQ(browser.register_account("cleo@example.test", kTestPassword).status, 201u);
  Device cleo(service, "cleo@example.test");
  // The expected date is computed in Europe/Berlin, the zone this test relies on for a newly
  // registered account.
  const auto today = today_in("Europe/Berlin");
  data(cleo.put("/recurring-rules/" + id(1), json::object{{"kind", "expense"},
                                                          {"description", "Stream"},
                                                          {"amount_cents", 999},
                                                          {"frequency", "monthly"},
                                                          {"starts_on", today},
                                                          {"auto_book", true}}));
  // Only the change feed is read, which books nothing by itself.
  json::array rows;
  // Up to 100 polls 100 ms apart, about ten seconds, stopping at the first feed that contains
  // bookings.
  for (int i = 0; i < 100 && rows.empty(); ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    const auto changes =
        cleo.get("/api/v1/sync/changes?since=2000-01-01T00:00:00Z").json().at("data");
    if (const auto* t = changes.as_object().if_contains("finance_transactions")) {
      rows = t->as_array();
    }
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("occurrence_date").as_string(), today);
  // After at least one more run of the one-second job there is still only one booking, so the job
  // did not book the due date twice.
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_EQ(cleo.bookings().size(), 1u);
}

}  // namespace
}  // namespace qm::test
