// The schema as the domains bring it, against a database an earlier build
// wrote at schema step 5 (tests/data/schema-v5.sql, a dump of such a file):
// the steps are the same, and the service reads and writes through it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/domains.hpp"
#include "base/db/database.hpp"
#include "base/db/migrations.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

class Folder {
 public:
  Folder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qm-schema-test-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes the dump into a new database file, as sqlite3's shell would.
fs::path restore_fixture(const fs::path& folder) {
  std::ifstream in(QM_SCHEMA_V5);
  std::stringstream sql;
  sql << in.rdbuf();
  const auto file = folder / "old.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
  char* error = nullptr;
  const auto rc = sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture: " + message);
  return file;
}

// Every table and index as the database stores its definition, and the steps it recorded.
std::vector<std::string> schema_of(db::Database& db) {
  std::vector<std::string> out;
  db.read([&](db::Session& s) {
    for (const auto& row : s.query(
             "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
             "ORDER BY type, name",
             {})) {
      out.push_back(row.text(0) + " " + row.text(1) + " on " + row.text(2) + ": " + row.text(3));
    }
    for (const auto& row :
         s.query("SELECT version, name FROM schema_migrations ORDER BY version", {})) {
      out.push_back("step " + row.text(0) + ": " + row.text(1));
    }
  });
  return out;
}

TEST(Schema, IsTheOneEarlierBuildsWroteStepByStep) {
  Folder folder;
  const auto old_file = restore_fixture(folder.path());
  auto old_db = db::open_database("sqlite://" + old_file.string(), folder.path().string(), {});
  // Steps 1 to 5 on a fresh file give what the earlier build wrote.
  auto first_steps = app::migrations();
  std::erase_if(first_steps, [](const db::Migration& m) { return m.number > 5; });
  fs::create_directories(folder.path() / "first");
  auto first = db::open_database("", (folder.path() / "first").string(), first_steps);
  EXPECT_EQ(schema_of(*first), schema_of(*old_db));

  // Opening the old file with today's steps gives what a fresh file gets.
  fs::create_directories(folder.path() / "fresh");
  auto fresh = db::open_database("", (folder.path() / "fresh").string(), app::migrations());
  const auto fresh_schema = schema_of(*fresh);
  old_db.reset();
  auto reopened =
      db::open_database("sqlite://" + old_file.string(), folder.path().string(), app::migrations());
  EXPECT_EQ(schema_of(*reopened), fresh_schema);
}

TEST(Schema, StepsRunInNumberOrderAndANumberIsUsedOnce) {
  Folder folder;
  auto db = db::open_database("", folder.path().string(), {});
  // Listed out of order: step 2 needs step 1's table.
  db::apply_migrations(*db, {{2, "second", {"INSERT INTO t (v) VALUES ('two')"}},
                             {1, "first", {"CREATE TABLE t (v TEXT)"}}});
  db::apply_migrations(*db, {{1, "first", {"CREATE TABLE t (v TEXT)"}},
                             {2, "second", {"INSERT INTO t (v) VALUES ('two')"}},
                             {3, "third", {"INSERT INTO t (v) VALUES ('three')"}}});
  EXPECT_EQ(db->read_value<std::int64_t>([](db::Session& s) {
    return s.query_one("SELECT count(*) FROM t", {})->integer(0);
  }),
            2);
  EXPECT_THROW(db::apply_migrations(*db, {{4, "a", {}}, {4, "b", {}}}), std::logic_error);
  EXPECT_THROW(db::apply_migrations(*db, {{0, "zero", {}}}), std::logic_error);
}

TEST(Schema, AnEarlierBuildsDatabaseKeepsServing) {
  Folder folder;
  const auto file = restore_fixture(folder.path());
  test::ServiceProcess service({"--db", "sqlite://" + file.string()});
  test::BearerDevice ada(service, "ada@example.test");

  // What the earlier build stored reads back.
  auto board = ada.get("/api/v1/todo");
  ASSERT_EQ(board.status, 200u) << board.body;
  const auto todos = board.json().at("data").at("todos").as_array();
  ASSERT_EQ(todos.size(), 1u) << board.body;
  EXPECT_EQ(todos[0].at("title").as_string(), "Water the plants");
  EXPECT_EQ(todos[0].at("due_date").as_string(), "2026-12-20");
  auto habits = ada.get("/api/v1/habits");
  ASSERT_EQ(habits.status, 200u) << habits.body;
  EXPECT_EQ(habits.json().at("data").at(0).at("name").as_string(), "Read");
  auto changes = ada.get("/api/v1/sync/changes?since=1970-01-01T00:00:00.000Z");
  ASSERT_EQ(changes.status, 200u) << changes.body;
  EXPECT_NE(changes.body.find("\"deleted_at\":\"2026-"), std::string::npos)
      << "the deleted to-do travels as a tombstone";

  // A repeated write of then is answered as then; new writes land.
  const std::string old_todo = "/api/v1/todo/todos/0190b5e4-7d3a-7c11-8a00-000000000002";
  auto repeat = ada.send("PUT", old_todo, json::object{{"title", "Old tombstone"}}, "fixture-1");
  EXPECT_EQ(repeat.status, 200u) << repeat.body;
  EXPECT_EQ(repeat.header("idempotent-replayed"), "true");
  auto added = ada.send("PUT", "/api/v1/todo/todos/0190b5e4-7d3a-7c11-8a00-000000000003",
                        json::object{{"title", "Buy bulbs"}}, "after-upgrade");
  ASSERT_EQ(added.status, 200u) << added.body;
  EXPECT_EQ(added.json().at("data").at("todos").as_array().size(), 2u);
  auto tick =
      ada.send("PUT", "/api/v1/habits/0190b5e4-7d3a-7c11-8a00-000000000011/entries/day/2026-12-11",
               json::object{{"id", "0190b5e4-7d3a-7c11-8a00-000000000212"}, {"value", 1}});
  EXPECT_EQ(tick.status, 200u) << tick.body;
}

}  // namespace
}  // namespace qm
