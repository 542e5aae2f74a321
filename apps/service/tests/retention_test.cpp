/*
 * Checks one purge pass over the auth and sync retention rules against a real migrated database
 * seeded with rows of known age. PurgeTest opens a fresh database in a random temp folder with one
 * user that every row references, and closes it before the folder is removed. The test inserts
 * expired and live sessions, tokens, mail links, idempotency keys, deleted lists and activity
 * events. It then runs the job in two-row batches, checks what is left, and checks that a second
 * pass drops nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/domains.hpp"
#include "auth/store.hpp"
#include "base/crypto/crypto.hpp"
#include "base/db/database.hpp"
#include "base/util/clock.hpp"
#include "purge/purge_job.hpp"
#include "support/test_database.hpp"
#include "sync/feed.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PurgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crypto::init();
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("qm-purge-test-" + std::to_string(rd()));
    fs::create_directories(dir_);
    db_ = db::open_database(database_.url(), dir_.string(), app::migrations());
    db_->write([&](db::Session& s) {
      s.execute(
          "INSERT INTO users (id, email, email_normalized, password_hash, created_at, "
          "updated_at) VALUES ('u1', 'a@b.c', 'a@b.c', 'x', ?, ?)",
          {ago(0h), ago(0h)});
    });
  }
  // db_ is reset first so the database is closed before its folder is removed.
  void TearDown() override {
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string ago(std::chrono::hours h) {
    // Gives the UTC string for h hours before now; the hours are converted to milliseconds before
    // subtracting.
    return util::format_utc(util::now() - std::chrono::duration_cast<std::chrono::milliseconds>(h));
  }
  // Collects column 0 of each row as text in the order the SQL gives, so callers add ORDER BY
  // where more than one row can remain.
  std::vector<std::string> ids(const std::string& sql) {
    std::vector<std::string> out;
    db_->read([&](db::Session& s) {
      for (const auto& row : s.query(sql, {})) out.push_back(row.text(0));
    });
    return out;
  }

  fs::path dir_;
  test::TestDatabase database_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(PurgeTest, DropsOnlyWhatOutlivedItsUseInSmallBatches) {
  const auto day = 24h;
  db_->write([&](db::Session& s) {
    // Sessions: three expired (more than one batch), one live.
    for (const char* id : {"s-old1", "s-old2", "s-old3"}) {
      // Three expired sessions with batch_rows 2 need two batches; the count of 3 in the result
      // confirms the second batch ran.
      s.execute(
          "INSERT INTO sessions (id, user_id, secret_hash, csrf_hash, expires_at, last_seen_at, "
          "created_at, updated_at) VALUES (?, 'u1', ?, 'c', ?, ?, ?, ?)",
          {std::string(id), std::string(id), ago(1h), ago(3h), ago(3h), ago(3h)});
    }
    s.execute(
        "INSERT INTO sessions (id, user_id, secret_hash, csrf_hash, expires_at, last_seen_at, "
        "created_at, updated_at) VALUES ('s-live', 'u1', 's-live', 'c', ?, ?, ?, ?)",
        {util::format_utc(util::now() + std::chrono::hours(1)), ago(0h), ago(0h), ago(0h)});
    // Device tokens: one idle past its life, one used last week, one new and never used.
    struct Token {
      const char* id;
      std::optional<std::string> used;
      std::string created;
    } tokens[] = {{"t-idle", ago(181 * day), ago(400 * day)},
                  {"t-used", ago(7 * day), ago(400 * day)},
                  {"t-new", std::nullopt, ago(1h)}};
    for (const auto& t : tokens) {
      s.execute(
          "INSERT INTO api_tokens (id, user_id, token_hash, name, last_used_at, created_at, "
          "updated_at) VALUES (?, 'u1', ?, 'd', ?, ?, ?)",
          {std::string(t.id), std::string(t.id), t.used ? db::Value(*t.used) : db::Value(nullptr),
           t.created, t.created});
    }
    // Mail links: one long expired, one expired yesterday (kept a while longer).
    for (auto [id, expiry] : {std::pair{"m-old", ago(8 * day)}, std::pair{"m-recent", ago(day)}}) {
      s.execute(
          "INSERT INTO email_tokens (id, user_id, purpose, token_hash, expires_at, created_at, "
          "updated_at) VALUES (?, 'u1', 'verify', ?, ?, ?, ?)",
          {std::string(id), std::string(id), expiry, expiry, expiry});
    }
    // Idempotency keys go after thirty days: 31 days goes and 29 stays.
    for (auto [id, age] : {std::pair{"k-old", ago(31 * day)}, std::pair{"k-new", ago(29 * day)}}) {
      s.execute(
          "INSERT INTO idempotency_keys (user_id, mutation_id, method, path, status, body, "
          "created_at) VALUES ('u1', ?, 'PUT', '/x', 200, '', ?)",
          {std::string(id), age});
    }
    // Deleted lists go 401 days after deleted_at, so 10 days is too recent. A live list with no
    // deleted_at stays regardless of its 500-day age.
    struct List {
      const char* id;
      std::optional<std::string> deleted;
    } lists[] = {{"l-gone", ago(401 * day)}, {"l-recent", ago(10 * day)}, {"l-live", std::nullopt}};
    for (const auto& l : lists) {
      s.execute(
          "INSERT INTO todo_lists (id, user_id, name, position, created_at, updated_at, "
          "deleted_at) VALUES (?, 'u1', 'n', 0, ?, ?, ?)",
          {std::string(l.id), ago(500 * day), l.deleted.value_or(ago(0h)),
           l.deleted ? db::Value(*l.deleted) : db::Value(nullptr)});
    }
    // Activity events 401 days old go; a day-old one stays.
    for (auto [id, age] : {std::pair{"e-old", ago(401 * day)}, std::pair{"e-new", ago(day)}}) {
      s.execute(
          "INSERT INTO activity_events (id, user_id, kind, occurred_at, data, created_at, "
          "updated_at) VALUES (?, 'u1', 'k', ?, '{}', ?, ?)",
          {std::string(id), age, age, age});
    }
  });

  // A token idle past its life no longer signs anybody in, purged or not.
  db_->read([&](db::Session& s) { EXPECT_FALSE(auth::find_api_token(s, "t-idle").has_value()); });

  sync::FeedRegistry feed;
  feed.add({"todo_lists", "id", {}});
  auto sweeps = auth::purge_sweeps();
  for (auto& sweep : sync::purge_sweeps(feed)) sweeps.push_back(std::move(sweep));
  purge::PurgeOptions options;
  // Two-row batches with a 1 ms pause push the three expired sessions across more than one batch.
  options.batch_rows = 2;
  options.pause = 1ms;
  purge::PurgeJob job(*db_, std::move(sweeps), options);
  const auto dropped = job.run_once();
  // run_once reports rows dropped per table name.
  EXPECT_EQ(dropped.at("sessions"), 3);

  EXPECT_EQ(ids("SELECT id FROM sessions"), std::vector<std::string>{"s-live"});
  EXPECT_EQ(ids("SELECT id FROM api_tokens ORDER BY id"),
            (std::vector<std::string>{"t-new", "t-used"}));
  EXPECT_EQ(ids("SELECT id FROM email_tokens"), std::vector<std::string>{"m-recent"});
  EXPECT_EQ(ids("SELECT mutation_id FROM idempotency_keys"), std::vector<std::string>{"k-new"});
  EXPECT_EQ(ids("SELECT id FROM todo_lists ORDER BY id"),
            (std::vector<std::string>{"l-live", "l-recent"}));
  EXPECT_EQ(ids("SELECT id FROM activity_events"), std::vector<std::string>{"e-new"});

  // A second pass finds nothing more.
  for (const auto& [name, n] : job.run_once()) EXPECT_EQ(n, 0) << name;
}

}  // namespace
}  // namespace qm
