// The data export: asking for it, the hourly limit, the archive and its link.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "app/service_app.hpp"
#include "base/crypto/crypto.hpp"
#include "base/crypto/signed_link.hpp"
#include "base/util/clock.hpp"
#include "exports/exporters.hpp"
#include "support/accounts.hpp"
#include "support/every_table.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Signs in with the shared test password. A failed login counts as a test failure but does not
// stop the test, and the browser is returned with its session cookie.
Browser signed_in(const ServiceProcess& service, const std::string& email) {
  Browser b(service.client());
  EXPECT_EQ(b.login(email, kTestPassword).status, 200u);
  return b;
}

// Accepts both 200 (reading a job) and 201 (creating one) and returns the job object found under
// data.
json::object job_of(const HttpResponse& res) {
  EXPECT_TRUE(res.status == 200u || res.status == 201u) << res.status << " " << res.body;
  return res.json().at("data").as_object();
}

// Polls the job until it is no longer pending (or 30 s passed).
json::object settled(Browser& b, const std::string& id) {
  json::object job;
  // 600 polls 50 ms apart make the 30 seconds. The job from the last read is returned even if it
  // is still pending, so callers check its status themselves.
  for (int i = 0; i < 600; ++i) {
    job = job_of(b.get("/api/v1/me/exports/" + id));
    if (job.at("status").as_string() != "pending") break;
    std::this_thread::sleep_for(50ms);
  }
  return job;
}

std::string id_of(const json::object& job) {
  return std::string(job.at("id").as_string());
}

// The files of a ZIP as Python's zipfile reads them, after its own check.
std::map<std::string, std::string> unzip(const std::string& bytes) {
  // A random number in the file name keeps parallel runs from writing to the same temporary file.
  const auto file =
      fs::temp_directory_path() / ("qm-export-" + std::to_string(std::random_device{}()) + ".zip");
  std::ofstream(file, std::ios::binary) << bytes;
  // Python's zipfile opens the archive, testzip checks the CRC of every member, and the script
  // prints the files as one JSON object mapping each name to its UTF-8 text. A failed check or a
  // member that is not UTF-8 makes it print nothing.
  const std::string command =
      "python3 -c 'import json,sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
      "assert z.testzip() is None; "
      "print(json.dumps({n: z.read(n).decode(\"utf-8\") for n in z.namelist()}))' " +
      file.string();
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[65536];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
  }
  fs::remove(file);
  std::map<std::string, std::string> files;
  // Empty output means the archive did not open, and callers then get an empty map.
  if (out.empty()) return files;
  const auto parsed = json::parse(out);
  for (const auto& [name, text] : parsed.as_object()) {
    files[std::string(name)] = std::string(text.as_string());
  }
  return files;
}

// Fetches a link with a client that sends no cookies, so a download can succeed only on the link's
// own signature and expiry.
HttpResponse download(const ServiceProcess& service, const std::string& url) {
  auto stranger = service.client();
  stranger.use_cookies = false;
  return stranger.get(target_of(url));
}

// A fresh service whose two accounts hold a row in every table.
class ExportTest : public TwoAccountsTest {
 protected:
  void SetUp() override {
    TwoAccountsTest::SetUp();
    db_ = open_service_database(service);
    ada = std::make_unique<Browser>(signed_in(service, "ada@example.test"));
    bob = std::make_unique<Browser>(signed_in(service, "bob@example.test"));
    ada_id = account_id(ada->http);
    bob_id = account_id(bob->http);
    // Both accounts get a row in every table, tagged with their own name, so data leaking from one
    // account into the other's archive would show up as the other tag.
    for (const auto& [id, tag] : {std::pair{ada_id, "ada"}, std::pair{bob_id, "bob"}}) {
      fill_every_table(*db_, id, tag, tag + std::string("@example.test"));
      // Jobs of their own come from the requests below.
      db_->write([&, user = id](db::Session& s) {
        // Export jobs among the fixture rows are removed, so the latest job and the hourly limit
        // see only the jobs the tests ask for.
        s.execute("DELETE FROM export_jobs WHERE user_id = ?", {user});
      });
    }
  }
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<Browser> ada;
  std::unique_ptr<Browser> bob;
  std::string ada_id;
  std::string bob_id;
};

TEST_F(ExportTest, TheArchiveHoldsEveryDomainOfThisAccountAndNothingElse) {
  // Before any request there is no latest job: data is null, not a 404.
  EXPECT_TRUE(ada->get("/api/v1/me/exports/latest").json().at("data").is_null());
  auto job = job_of(ada->write("POST", "/api/v1/me/exports"));
  EXPECT_EQ(job.at("status").as_string(), "pending");
  EXPECT_TRUE(job.at("download").is_null());
  // A new job starts pending with no link, and settled waits for the background build before the
  // times and the link are checked.
  job = settled(*ada, id_of(job));
  ASSERT_EQ(job.at("status").as_string(), "ready") << json::serialize(job);
  EXPECT_EQ(job_of(ada->get("/api/v1/me/exports/latest")).at("id"), job.at("id"));

  // Ready for 7 days, with a link for 10 minutes.
  const auto now = util::now();
  const auto expires = *util::parse_iso(job.at("expires_at").as_string());
  using Hours = std::chrono::duration<double, std::ratio<3600>>;
  // Seven days make 168 hours. The tenth of an hour of slack covers the build and the polling
  // between the job's creation and now.
  EXPECT_NEAR(Hours(expires - now).count(), 24 * 7, 0.1);
  const auto& link = job.at("download").as_object();
  const auto link_end = *util::parse_iso(link.at("expires_at").as_string());
  EXPECT_NEAR(std::chrono::duration<double>(link_end - now).count(), 600, 5);

  // No session needed; the exact size; not to be kept by a cache.
  const auto res = download(service, std::string(link.at("url").as_string()));
  ASSERT_EQ(res.status, 200u) << res.body;
  EXPECT_EQ(res.header("content-type"), "application/zip");
  EXPECT_NE(res.header("content-disposition").find("attachment"), std::string::npos);
  EXPECT_EQ(res.header("cache-control"), "no-store");
  // size_bytes must equal the number of bytes served, so the stored size is the size of the
  // archive actually sent.
  EXPECT_EQ(static_cast<std::int64_t>(res.body.size()), job.at("size_bytes").as_int64());

  const auto files = unzip(res.body);
  ASSERT_FALSE(files.empty()) << "the archive does not open";
  std::string everything;
  for (const auto& [name, text] : files) everything += text;
  // account.json holds the account's own email, which the fixture built from the tag plus the test
  // domain.
  EXPECT_NE(files.at("account.json").find("ada@example.test"), std::string::npos);
  // Each table's fixture row sits in its domain's file, under the table's name.
  for (const auto& name : {"todo", "habits", "gifts", "pocket", "little_wins", "budget_planner",
                           "study_log", "burn_it", "activity", "settings"}) {
    EXPECT_TRUE(files.count(std::string(name) + ".json")) << name;
  }
  for (const auto& [name, text] : files) {
    // These three files are not maps of tables, so only the per-domain files are checked for one
    // non-empty array per table.
    if (name == "README.txt" || name == "account.json" || name == "settings.json") continue;
    const auto data = json::parse(text).as_object();
    for (const auto& [table, rows] : data) {
      ASSERT_TRUE(rows.is_array()) << name << " " << table;
      EXPECT_FALSE(rows.as_array().empty()) << "no fixture row of " << table << " in " << name;
    }
  }
  // Nothing of the other account, and no secrets.
  EXPECT_EQ(everything.find("bob"), std::string::npos);
  // The other account's rows were tagged bob, so that word must appear nowhere in the archive.
  // Column names of hashed credentials must not appear either.
  for (const auto* secret : {"password_hash", "secret_hash", "token_hash", "csrf_hash"}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }

  // The mail points at the privacy page's export section.
  EXPECT_NO_THROW(
      link_in_last_mail(service.mail_dir(), "ada@example.test",
                        service.base_url() + "/settings/privacy?export=" + id_of(job) + "#export"));
}

// The limit is counted from stored jobs, which is why a second process on the same database still
// refuses within the hour.
TEST_F(ExportTest, OnePerHourCountedFromTheStoredJobs) {
  const auto first = job_of(ada->write("POST", "/api/v1/me/exports"));
  ASSERT_EQ(settled(*ada, id_of(first)).at("status").as_string(), "ready");
  const auto limited = ada->write("POST", "/api/v1/me/exports");
  EXPECT_EQ(limited.status, 429u);
  EXPECT_EQ(limited.code(), "rate_limited");
  // Retry-After is the time left in the hour since the first job: a little over 3500 seconds after
  // a quick build, and never more than 3600.
  const auto wait = std::stol(limited.header("retry-after"));
  EXPECT_GT(wait, 3500);
  EXPECT_LE(wait, 3600);

  // While one is being built (by another process, here), another request is told so.
  const auto soon = util::format_utc(util::now() + std::chrono::minutes(4));
  // A pending job claimed by another process, with a lease running four minutes ahead, stands for
  // an export being built. The second account has no other job, so it is refused with the 409 for
  // a running export, not the hourly 429.
  db_->write([&](db::Session& s) {
    s.execute(
        "INSERT INTO export_jobs (id, user_id, status, claimed_by, claim_until, attempts, "
        "created_at, updated_at) VALUES (?, ?, 'pending', 'elsewhere', ?, 1, ?, ?)",
        {test_uuid(7), bob_id, soon, util::format_utc(util::now()), util::format_utc(util::now())});
  });
  const auto running = bob->write("POST", "/api/v1/me/exports");
  EXPECT_EQ(running.status, 409u);
  EXPECT_EQ(running.code(), "export_already_running");

  // A process that starts afresh on the same database knows the hour too.
  ServiceProcess second({"--db", service.db_url().empty()
                                     ? "sqlite://" + (service.data_dir() / "quillmoor.db").string()
                                     : service.db_url()});
  // The second process runs on the first one's database: the PostgreSQL URL when the suite has
  // one, otherwise the SQLite file in the first service's data directory. The account signs in to
  // it afresh.
  auto again = signed_in(second, "ada@example.test");
  EXPECT_EQ(again.write("POST", "/api/v1/me/exports").status, 429u);

  // A failed export does not count.
  db_->write([&](db::Session& s) {
    // With every one of the account's jobs marked failed, nothing counts toward the hour, so the
    // next request creates a job and answers 201.
    s.execute("UPDATE export_jobs SET status = 'failed' WHERE user_id = ?", {ada_id});
  });
  const auto retried = ada->write("POST", "/api/v1/me/exports");
  EXPECT_EQ(retried.status, 201u) << retried.body;
}

TEST_F(ExportTest, LinksAndJobsRefuseStrangersTamperingAndAge) {
  const auto job = settled(*ada, id_of(job_of(ada->write("POST", "/api/v1/me/exports"))));
  ASSERT_EQ(job.at("status").as_string(), "ready");
  const auto id = id_of(job);
  // The link read with the ready job. Later reads each mint a new link, and this first one is the
  // base for the tampered variants below.
  const std::string url(job.at("download").at("url").as_string());

  // Another account's job, or no job at all, is not found.
  EXPECT_EQ(bob->get("/api/v1/me/exports/" + id).status, 404u);
  // Another account's job answers 404 rather than 403, and so do an unknown id and an id that is
  // not a UUID. Without a session the answer is 401.
  EXPECT_EQ(ada->get("/api/v1/me/exports/" + test_uuid(99)).status, 404u);
  EXPECT_EQ(ada->get("/api/v1/me/exports/not-a-uuid").status, 404u);
  Browser nobody(service.client());
  EXPECT_EQ(nobody.get("/api/v1/me/exports/" + id).status, 401u);

  // Each read makes a fresh link; every one of them works.
  const std::string second(
      job_of(ada->get("/api/v1/me/exports/" + id)).at("download").at("url").as_string());
  EXPECT_EQ(download(service, second).status, 200u);

  // A link changed anywhere is refused.
  const auto at = url.find("signature=") + 10;
  // 10 is the length of "signature=", so at points to the first character of the signature.
  // Swapping A and B means that character always changes.
  auto forged = url;
  forged[at] = forged[at] == 'A' ? 'B' : 'A';
  auto later = url;
  // 8 is the length of "expires=". The tenth digit of the timestamp is switched between 9 and 8,
  // which changes the expiry but leaves the signature as it was.
  const auto e = later.find("expires=") + 8;
  later[e + 9] = later[e + 9] == '9' ? '8' : '9';
  auto elsewhere = url;
  elsewhere.replace(elsewhere.find(id), id.size(), test_uuid(98));
  // The last variant drops the whole query, so the bare download path without expires and
  // signature must be refused as well.
  for (const auto& bad : {forged, later, elsewhere, url.substr(0, url.find('?'))}) {
    const auto res = download(service, bad);
    EXPECT_EQ(res.status, 403u) << bad;
    EXPECT_NE(res.header("content-type"), "application/zip");
  }

  // Signed properly but past its time.
  const auto key = db_->read_value<std::string>([](db::Session& s) {
    // The link key is read straight from service_keys so the test can sign a link that is correct
    // in every respect except its time.
    return s.query_one("SELECT secret FROM service_keys WHERE name = 'download_links'", {})
        ->text(0);
  });
  // Unix seconds one second in the past: the signature is valid and only the expiry fails.
  const auto past = std::chrono::duration_cast<std::chrono::seconds>(
                        (util::now() - std::chrono::milliseconds(1000)).time_since_epoch())
                        .count();
  const auto old = crypto::sign_link(key, "export-download", id, past);
  EXPECT_EQ(download(service, "/api/v1/me/exports/" + id + "/download?expires=" +
                                  std::to_string(old.expires) + "&signature=" + old.signature)
                .status,
            403u);

  // After 7 days the job reads as expired, its link and archive are gone.
  db_->write([&](db::Session& s) {
    s.execute("UPDATE export_jobs SET expires_at = ? WHERE id = ?",
              {util::format_utc(util::now() - std::chrono::milliseconds(1000)), id});
  });
  // With expires_at moved into the past, the job reads as expired and has no link. The link minted
  // earlier then answers 404 instead of 403 because the archive is gone.
  const auto expired = job_of(ada->get("/api/v1/me/exports/" + id));
  EXPECT_EQ(expired.at("status").as_string(), "expired");
  EXPECT_TRUE(expired.at("download").is_null());
  EXPECT_EQ(download(service, second).status, 404u);
  // Archive rows are removed in the background. Up to 100 polls of 50 ms give that work five
  // seconds before the final check.
  for (int i = 0; i < 100; ++i) {
    const auto left = db_->read_value<std::int64_t>([&](db::Session& s) {
      return s.query_one("SELECT COUNT(*) FROM export_archives WHERE job_id = ?", {id})->integer(0);
    });
    if (left == 0) break;
    std::this_thread::sleep_for(50ms);
  }
  db_->read([&](db::Session& s) {
    EXPECT_FALSE(s.query_one("SELECT 1 FROM export_archives WHERE job_id = ?", {id}));
    EXPECT_EQ(s.query_one("SELECT status FROM export_jobs WHERE id = ?", {id})->text(0), "expired");
  });
}

TEST_F(ExportTest, AJobAStoppedProcessLeftIsBuiltAgainOrGivenUp) {
  // As a process that stopped mid-build leaves them: claimed, the lease run out.
  const auto stale = util::format_utc(util::now() - std::chrono::minutes(10));
  // Each job was claimed by a process named gone, its lease ran out ten minutes ago, and it was
  // created twelve minutes ago.
  const auto created = util::format_utc(util::now() - std::chrono::minutes(12));
  db_->write([&](db::Session& s) {
    for (const auto& [id, user, attempts] :
         {std::tuple{test_uuid(1), ada_id, 1}, std::tuple{test_uuid(2), bob_id, 3}}) {
      s.execute(
          "INSERT INTO export_jobs (id, user_id, status, claimed_by, claim_until, attempts, "
          "created_at, updated_at) VALUES (?, ?, 'pending', 'gone', ?, ?, ?, ?)",
          {id, user, stale, std::int64_t{attempts}, created, created});
    }
  });
  // The job with one attempt used is picked up again and built. The job with three attempts
  // already used ends as failed instead of being built again.
  EXPECT_EQ(settled(*ada, test_uuid(1)).at("status").as_string(), "ready");
  EXPECT_EQ(settled(*bob, test_uuid(2)).at("status").as_string(), "failed");
  // A failed one leaves the door open.
  EXPECT_EQ(bob->write("POST", "/api/v1/me/exports").status, 201u);
}

// Builds the service in-process on a new temporary directory so its exporters and its database
// tables can be read without running a server.
TEST(ExportCoverage, EveryTableWithAccountRowsHasAnExporter) {
  crypto::init();
  const auto dir =
      fs::temp_directory_path() / ("qm-export-coverage-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  {
    config::Options options;
    options.data_dir = dir.string();
    options.mail_dir = (dir / "mail").string();
    app::ServiceApp service(options);
    // Tables that are deliberately never exported count as covered. They need no exporter, but
    // they must still hold account rows.
    std::set<std::string> covered(exports::never_exported().begin(),
                                  exports::never_exported().end());
    std::set<std::string> files;
    for (const auto& e : service.exporters().all()) {
      // insert returns false for a file name already seen, so two exporters that write the same
      // archive file fail here.
      EXPECT_TRUE(files.insert(e.file).second) << "two exporters write " << e.file;
      covered.insert(e.tables.begin(), e.tables.end());
    }
    std::set<std::string> with_account;
    service.database().read([&](db::Session& s) {
      for (const auto& t : s.tables()) {
        // A table holds account rows when it has a user_id column; the users table itself also
        // counts.
        if (t.has("user_id") || t.name == "users") with_account.insert(t.name);
      }
    });
    for (const auto& table : with_account) {
      EXPECT_TRUE(covered.count(table)) << table << " holds account rows but no export reads it";
    }
    // The reverse check catches exporters or exclusions that name a table which does not exist or
    // carries no account data.
    for (const auto& table : covered) {
      EXPECT_TRUE(with_account.count(table)) << table << " is named but holds no account rows";
    }
  }
  // The app was destroyed at the closing brace above, before its directory is removed here.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::test
