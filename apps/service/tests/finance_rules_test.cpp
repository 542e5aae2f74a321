// The planner's shared rules against the case tables the web app's tests
// read too: due dates of recurring rules and the wire check of amounts.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "base/util/dates.hpp"
#include "finance/rules.hpp"

namespace {

namespace json = boost::json;
using namespace qm::finance;

// Reads a whole JSON case file, whose path comes from a compile definition, and returns its
// top-level object. An unreadable file gives empty text, and the parse then throws.
json::object table(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str()).as_object();
}

// Parses YYYY-MM-DD text into a day and records a test failure when it does not parse.
std::chrono::sys_days day(const json::value& v) {
  auto d = qm::util::parse_date(std::string(v.as_string()));
  EXPECT_TRUE(d) << v;
  return *d;
}

Recurrence rule_of(const json::value& v) {
  Recurrence r{std::string(v.at("frequency").as_string()), day(v.at("starts_on")), std::nullopt};
  // A null ends_on keeps the rule open-ended, as nullopt.
  if (!v.at("ends_on").is_null()) r.ends_on = day(v.at("ends_on"));
  return r;
}

TEST(FinanceRules, DueDatesFollowTheSharedTable) {
  const auto t = table(QM_FINANCE_DUE_DATES);
  ASSERT_FALSE(t.at("due_dates").as_array().empty());
  for (const auto& c : t.at("due_dates").as_array()) {
    SCOPED_TRACE(std::string(c.at("name").as_string()));
    std::vector<std::string> got;
    // Each case lists the due dates of a rule between from and to. The dates are compared as
    // formatted strings so that a mismatch prints readable dates.
    for (auto d : due_dates(rule_of(c.at("rule")), day(c.at("from")), day(c.at("to")))) {
      got.push_back(qm::util::format_date(d));
    }
    std::vector<std::string> want;
    for (const auto& d : c.at("dates").as_array()) want.emplace_back(d.as_string());
    EXPECT_EQ(got, want);
  }
  for (const auto& c : t.at("checks").as_array()) {
    SCOPED_TRACE(std::string(c.at("name").as_string()));
    EXPECT_EQ(is_due_date(rule_of(c.at("rule")), day(c.at("date"))), c.at("due").as_bool());
  }
}

TEST(FinanceRules, AmountsOnTheWireFollowTheSharedTable) {
  const auto t = table(QM_FINANCE_MONEY);
  ASSERT_FALSE(t.at("wire").as_array().empty());
  for (const auto& c : t.at("wire").as_array()) {
    const auto text = std::string(c.at("json").as_string());
    // allowZero is optional in the table and counts as false when it is absent.
    const auto* zero = c.as_object().if_contains("allowZero");
    const bool allow_zero = zero && zero->as_bool();
    SCOPED_TRACE(text + (allow_zero ? " (zero allowed)" : ""));
    // A case is ok exactly when amount_problem finds nothing to report.
    EXPECT_EQ(!amount_problem(json::parse(text), allow_zero).has_value(), c.at("ok").as_bool());
  }
}

TEST(FinanceRules, NamesClashIgnoringCaseBeyondAscii) {
  EXPECT_EQ(name_key("Food"), name_key("food"));
  EXPECT_EQ(name_key("ÄRZTE"), name_key("ärzte"));
  EXPECT_EQ(name_key("ÖL Über"), "öl über");
  EXPECT_EQ(name_key("ŁÓDŹ"), name_key("łódź"));
  EXPECT_EQ(name_key("ПРОДУКТЫ"), name_key("продукты"));
  EXPECT_NE(name_key("Miete"), name_key("Mieten"));
  // Case folding leaves ß as it is rather than turning it into ss, and Miete and Mieten stay
  // apart, so names clash only on case, never on spelling.
  EXPECT_EQ(name_key("Straße"), "straße");
}

}  // namespace
