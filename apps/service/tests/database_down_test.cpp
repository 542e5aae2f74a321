// The service on a PostgreSQL server of the test's own, which the test stops
// and starts again underneath it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "support/accounts.hpp"
#include "support/service_process.hpp"
#include "support/test_database.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;

// Runs a shell command through popen and returns all of its output, with trailing newlines removed
// so a printed directory or URL can go straight into the next command. It throws only when popen
// itself fails, not when the command exits with an error.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  std::array<char, 256> buf{};
  while (auto n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Wraps the cluster script named by QM_PG_CLUSTER. Construction makes a temporary directory,
// starts a server in it and keeps the URL the script prints. Destruction stops the server, while
// halt and start take it away and bring it back under a service that is still running.
class Cluster {
 public:
  Cluster() {
    dir_ = run("mktemp -d /tmp/qm-pgdown.XXXXXX");
    url_ = run(script() + " start " + dir_);
  }
  ~Cluster() { run(script() + " stop " + dir_); }
  void halt() { run(script() + " halt " + dir_); }
  void start() { run(script() + " start " + dir_); }
  // The same server, with a password in the URL as a deployment has one.
  std::string url_with_password(const std::string& password) const {
    const auto at = url_.find('@');
    // Inserts ":password" just before the first '@', so user@host becomes user:password@host.
    return url_.substr(0, at) + ":" + password + url_.substr(at);
  }

 private:
  static std::string script() { return QM_PG_CLUSTER; }
  std::string dir_;
  std::string url_;
};

constexpr const char* kSecret = "s3cret-never-logged";

class DatabaseDown : public ::testing::Test {
 protected:
  void SetUp() override {
    // The suite's second run, on PostgreSQL, covers this; the first has no server.
    if (test_server_url().empty()) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_DB_URL)";
  }
};

TEST_F(DatabaseDown, RequestsAnswer503UntilItIsBackAndNothingIsHalfWritten) {
  Cluster cluster;
  const auto url = cluster.url_with_password(kSecret);
  ServiceProcess service({"--db", url});
  ASSERT_EQ(Browser(service.client()).register_account("ada@example.test").status, 201u);
  BearerDevice ada(service, "ada@example.test");
  auto put = [&](long n) {
    return ada.send("PUT", "/api/v1/todo/todos/" + test_uuid(n),
                    json::object{{"title", "Row " + std::to_string(n)}});
  };
  ASSERT_EQ(put(1).status, 200u);

  // From here on the server is down. Each of the three calls (a direct PUT, a read and a sync
  // batch) must answer 503 with a Retry-After header and the service_unavailable code.
  cluster.halt();
  for (const auto& answer :
       {put(2), ada.get("/api/v1/todo"),
        ada.send("POST", "/api/v1/sync/mutations",
                 json::object{
                     {"mutations", json::array{mutation("m-3", "PUT", "/todo/todos/" + test_uuid(3),
                                                        json::object{{"title", "Three"}})}}})}) {
    EXPECT_EQ(answer.status, 503u) << answer.body;
    EXPECT_FALSE(answer.header("retry-after").empty());
    EXPECT_EQ(answer.json().at("code"), "service_unavailable");
  }

  cluster.start();
  // The pool drops the dead connections and opens new ones.
  ASSERT_EQ(put(4).status, 200u);
  auto todos = ada.get("/api/v1/todo").json().at("data").at("todos").as_array();
  std::vector<std::string> titles;
  for (const auto& t : todos) titles.emplace_back(t.at("title").as_string());
  // Only rows 1 and 4 exist: the PUT of row 2 and the batched mutation for row 3, both refused
  // while the server was down, left nothing behind once it came back.
  EXPECT_EQ(titles, (std::vector<std::string>{"Row 1", "Row 4"}));

  const auto log = service.log_text();
  // The password was passed on the command line, so the log must not contain it, while it must
  // still record that the database was unavailable.
  EXPECT_EQ(log.find(kSecret), std::string::npos);
  EXPECT_NE(log.find("database_unavailable"), std::string::npos);
}

TEST_F(DatabaseDown, StartingWithoutTheServerEndsWithAClearMessage) {
  Cluster cluster;
  const auto url = cluster.url_with_password(kSecret);
  cluster.halt();
  try {
    ServiceProcess service({"--db", url});
    FAIL() << "the service started without its database";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("cannot reach the database"), std::string::npos) << text;
    // The start-up error must show the URL with the password masked as *** and never the password
    // itself.
    EXPECT_NE(text.find(":***@"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qm::test
