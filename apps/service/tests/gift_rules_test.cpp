// The gift board's write rules against the case table the web app's tests
// read too, so a queued change shows what the service will store.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "gifts/rules.hpp"

namespace {

namespace json = boost::json;
using namespace qm::gifts;

json::array cases() {
  std::ifstream in(QM_GIFT_CASES);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str()).at("cases").as_array();
}

std::string str(const json::value& v, const char* key) {
  return std::string(v.at(key).as_string());
}

TEST(GiftRules, ChangesFollowTheSharedCaseTable) {
  const auto table = cases();
  ASSERT_FALSE(table.empty());
  for (const auto& c : table) {
    SCOPED_TRACE(str(c, "name"));
    auto board = c.at("board").as_object();
    const auto& ch = c.at("change");
    Change change{str(ch, "method"), str(ch, "kind"), str(ch, "id"), {}};
    if (const auto* f = ch.as_object().if_contains("fields")) change.fields = f->as_object();
    const auto outcome = apply_change(board, change, str(c, "now"), str(c, "today"));
    if (c.as_object().contains("missing")) {
      EXPECT_EQ(outcome, Outcome::missing);
      EXPECT_EQ(board, c.at("board").as_object());
      continue;
    }
    EXPECT_EQ(outcome, Outcome::applied);
    EXPECT_EQ(board, c.at("expect").as_object()) << json::serialize(board) << "\n"
                                                 << json::serialize(c.at("expect"));
  }
}

}  // namespace
