// The change feed's tables against the list the web app's tests read too:
// every table the service sends has a merge rule in the app, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/service_app.hpp"
#include "base/crypto/crypto.hpp"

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
  // The service as it starts, with every domain of its list installed.
  qm::crypto::init();
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qm-feed-tables-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> sent;
  {
    qm::config::Options options;
    options.data_dir = dir.string();
    options.mail_dir = (dir / "mail").string();
    qm::app::ServiceApp service(options);
    for (const auto& table : service.feed().tables()) sent.push_back(table.name);
  }
  std::filesystem::remove_all(dir);
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(std::adjacent_find(sent.begin(), sent.end()), sent.end());
  EXPECT_EQ(sent, listed("sent"));
}

}  // namespace
