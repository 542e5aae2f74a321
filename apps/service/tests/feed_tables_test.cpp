// The change feed's tables against the list the web app's tests read too:
// every table the service sends has a merge rule in the app, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "activity/events.hpp"
#include "habits/store.hpp"
#include "sync/feed.hpp"
#include "todo/store.hpp"

namespace {

namespace json = boost::json;

std::vector<std::string> listed(const char* group) {
  std::ifstream in(QM_FEED_TABLES);
  std::stringstream text;
  text << in.rdbuf();
  const auto table = json::parse(text.str());
  std::vector<std::string> names;
  for (const auto& name : table.at(group).as_array()) {
    names.emplace_back(name.as_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FeedTables, AreTheOnesTheAppMerges) {
  // The domains register their tables as the service does at start.
  qm::sync::FeedRegistry feed;
  qm::todo::register_feed(feed);
  qm::habits::register_feed(feed);
  qm::activity::register_feed(feed);
  std::vector<std::string> sent;
  for (const auto& table : feed.tables()) sent.push_back(table.name);
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(std::adjacent_find(sent.begin(), sent.end()), sent.end());
  EXPECT_EQ(sent, listed("sent"));
}

}  // namespace
