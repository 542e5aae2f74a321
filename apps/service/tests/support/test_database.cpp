/*
 * Gives each test its own PostgreSQL database when QM_TEST_DB_URL is set. The constructor creates
 * a uniquely named database through a libpq connection to the server URL and derives that
 * database's URL, and the destructor drops it. Without the variable nothing is created and url()
 * stays empty.
 */
#include "support/test_database.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace qm::test {

namespace {

void run_on_server(const std::string& url, const std::string& sql) {
  // Each statement uses a fresh connection that the unique_ptr closes on every path, a throw
  // included.
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(url.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    throw std::runtime_error("test database server: " + std::string(PQerrorMessage(conn.get())));
  }
  std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), sql.c_str()), &PQclear);
  // Only PGRES_COMMAND_OK counts as success, which fits CREATE and DROP DATABASE but not a
  // statement that returns rows.
  if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
    throw std::runtime_error(sql + ": " + PQerrorMessage(conn.get()));
  }
}

}  // namespace

std::string test_server_url() {
  const char* url = std::getenv("QM_TEST_DB_URL");
  return url ? url : "";
}

std::string with_database_name(const std::string& url, const std::string& name) {
  const auto authority = url.find("://");
  if (authority == std::string::npos) throw std::runtime_error("not a database URL");
  const auto path = url.find('/', authority + 3);
  const auto query = url.find('?', authority + 3);
  const auto host_end = std::min(path, query);
  const auto rest = query == std::string::npos ? std::string() : url.substr(query);
  return url.substr(0, host_end == std::string::npos ? url.size() : host_end) + "/" + name + rest;
}

TestDatabase::TestDatabase() {
  server_url_ = test_server_url();
  if (server_url_.empty()) return;
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  // The process-wide counter keeps two instances of one run apart even if the random value
  // repeats.
  name_ = "qm_test_" + std::to_string(rd()) + "_" + std::to_string(counter++);
  run_on_server(server_url_, "CREATE DATABASE " + name_);
  url_ = with_database_name(server_url_, name_);
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  try {
    run_on_server(server_url_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception&) {
    // A stopped test server takes its databases with it.
  }
}

}  // namespace qm::test
