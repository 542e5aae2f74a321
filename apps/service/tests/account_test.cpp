// Changing the address and the password, and deleting the account for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "accounts/confirmation.hpp"
#include "base/util/clock.hpp"
#include "support/accounts.hpp"
#include "support/every_table.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads a whole file and parses it as JSON. A missing file yields empty text, and json::parse then
// throws, which fails the test.
json::value read_json(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Signed in with cookies, as the web app is.
Browser signed_in(const ServiceProcess& service, const std::string& email) {
  // EXPECT rather than ASSERT, so a failed login returns a signed-out browser and the later checks
  // report the failure.
  Browser b(service.client());
  EXPECT_EQ(b.login(email, kTestPassword).status, 200u);
  return b;
}

std::string email_of(Browser& b) {
  // at() throws when the field is missing, so a broken response fails loudly instead of comparing
  // an empty address.
  return std::string(b.get("/api/v1/me").json().at("data").at("email").as_string());
}

// Where a mail link sends the browser, relative to the web app.
std::string landing(Browser& b, const std::string& link) {
  // The link must answer 303. Only the location from "/?" onward is returned, for example
  // "/?email_change=1". Without "/?" the substr throws std::out_of_range.
  const auto res = b.get(target_of(link));
  EXPECT_EQ(res.status, 303u) << res.body;
  const auto location = res.header("location");
  return location.substr(location.find("/?"));
}

std::string first_error(const HttpResponse& res, const std::string& field) {
  const auto body = res.json().as_object();
  const auto* errors = body.if_contains("errors");
  // Returns an empty string when there are no errors or the field has none, so EXPECT_NE against
  // "" asserts that the field was refused.
  if (!errors || !errors->as_object().contains(field)) return "";
  return std::string(errors->at(field).as_array().front().as_string());
}

// Mail links carry the base URL in front of this path; landing is also called with the bare path
// plus a made-up token.
const std::string kChangeLink = "/api/v1/auth/email/change?token=";

using AccountTest = TwoAccountsTest;

TEST_F(AccountTest, EmailChangeAppliesOnceThroughTheNewestLink) {
  auto ada = signed_in(service, "ada@example.test");
  const auto change = [&](const std::string& to) {
    return ada.write("PUT", "/api/v1/me/email",
                     json::object{{"email", to}, {"current_password", kTestPassword}});
  };
  // 202 rather than 200 because the change waits for the mailed link and only reports the pending
  // address.
  auto res = change("first@example.test");
  ASSERT_EQ(res.status, 202u) << res.body;
  EXPECT_EQ(res.json().at("data").at("pending_email").as_string(), "first@example.test");
  const auto first =
      link_in_last_mail(service.mail_dir(), "first@example.test", service.base_url() + kChangeLink);
  // Nothing changes before the link is opened.
  EXPECT_EQ(email_of(ada), "ada@example.test");

  // A second request voids the first link.
  ASSERT_EQ(change("second@example.test").status, 202u);
  const auto second = link_in_last_mail(service.mail_dir(), "second@example.test",
                                        service.base_url() + kChangeLink);
  // The first link, voided by the second request, lands as invalid and leaves the address as it
  // was.
  EXPECT_EQ(landing(ada, first), "/?email_change=invalid");
  EXPECT_EQ(email_of(ada), "ada@example.test");

  EXPECT_EQ(landing(ada, second), "/?email_change=1");
  EXPECT_EQ(email_of(ada), "second@example.test");
  EXPECT_TRUE(ada.get("/api/v1/me").json().at("data").at("email_verified").as_bool());
  // Once only.
  EXPECT_EQ(landing(ada, second), "/?email_change=invalid");

  // The old address hears of it; signing in takes the new one.
  const auto mails = wait_for_mails(service.mail_dir(), 0);
  const auto notice = std::find_if(mails.begin(), mails.end(), [](const Mail& m) {
    return m.to == "ada@example.test" && m.subject.find("changed") != std::string::npos;
  });
  ASSERT_NE(notice, mails.end());
  EXPECT_NE(notice->body.find("second@example.test"), std::string::npos);
  Browser fresh(service.client());
  // 422 shows that the old address no longer signs in after the change.
  EXPECT_EQ(fresh.login("ada@example.test", kTestPassword).status, 422u);
  EXPECT_EQ(fresh.login("second@example.test", kTestPassword).status, 200u);
}

TEST_F(AccountTest, EmailChangeRefusalsAndLinksThatNoLongerFit) {
  auto ada = signed_in(service, "ada@example.test");
  const auto change = [&](const std::string& to, const std::string& password) {
    return ada.write("PUT", "/api/v1/me/email",
                     json::object{{"email", to}, {"current_password", password}});
  };
  struct Bad {
    std::string email;
    std::string password;
    std::string field;
    std::string code;
  };
  const std::vector<Bad> cases = {
      {"new@example.test", "wrong password", "current_password", "validation_failed"},
      {"new@example.test", "", "current_password", "validation_failed"},
      {"not an address", kTestPassword, "email", "validation_failed"},
      {"BOB@example.test", kTestPassword, "email", "email_taken"},
      {"Ada@Example.test", kTestPassword, "email", "validation_failed"},
  };
  for (const auto& c : cases) {
    const auto res = change(c.email, c.password);
    EXPECT_EQ(res.status, 422u) << c.email << " " << res.body;
    EXPECT_EQ(res.code(), c.code) << c.email;
    EXPECT_NE(first_error(res, c.field), "") << c.email << " " << res.body;
  }

  // Taken in the meantime: somebody registers the address before the link is opened.
  ASSERT_EQ(change("carol@example.test", kTestPassword).status, 202u);
  const auto link =
      link_in_last_mail(service.mail_dir(), "carol@example.test", service.base_url() + kChangeLink);
  Browser carol(service.client());
  // Carol registers the address in another case before the link is opened; the link then lands as
  // email_taken and ada keeps her address.
  ASSERT_EQ(carol.register_account("Carol@example.test").status, 201u);
  EXPECT_EQ(landing(ada, link), "/?email_change=email_taken");
  EXPECT_EQ(email_of(ada), "ada@example.test");

  // Expired after 24 hours.
  ASSERT_EQ(change("dan@example.test", kTestPassword).status, 202u);
  const auto late =
      link_in_last_mail(service.mail_dir(), "dan@example.test", service.base_url() + kChangeLink);
  auto db = open_service_database(service);
  // Backdates every pending change by one second, so the link is expired without waiting 24 hours.
  db->write([](db::Session& s) {
    s.execute("UPDATE email_changes SET expires_at = ?",
              {util::format_utc(util::now() - std::chrono::milliseconds(1000))});
  });
  EXPECT_EQ(landing(ada, late), "/?email_change=expired");
  EXPECT_EQ(landing(ada, kChangeLink + std::string("made-up")), "/?email_change=invalid");
  EXPECT_EQ(email_of(ada), "ada@example.test");
}

TEST_F(AccountTest, PasswordChangeKeepsTheCallerAndEndsEveryOtherSignIn) {
  auto here = signed_in(service, "ada@example.test");
  // Two browser sessions and a bearer token for ada, plus bob's session, show which sign-ins a
  // password change ends.
  auto elsewhere = signed_in(service, "ada@example.test");
  BearerDevice desktop(service, "ada@example.test");
  auto bob = signed_in(service, "bob@example.test");

  struct Bad {
    json::object body;
    std::string field;
  };
  // In order: wrong current password, missing current password, too short, 256 characters, and a
  // confirmation that differs.
  const std::vector<Bad> cases = {
      {{{"current_password", "wrong password"},
        {"password", "a new long secret"},
        {"password_confirmation", "a new long secret"}},
       "current_password"},
      {{{"password", "a new long secret"}, {"password_confirmation", "a new long secret"}},
       "current_password"},
      {{{"current_password", kTestPassword},
        {"password", "short"},
        {"password_confirmation", "short"}},
       "password"},
      {{{"current_password", kTestPassword},
        {"password", std::string(256, 'x')},
        {"password_confirmation", std::string(256, 'x')}},
       "password"},
      {{{"current_password", kTestPassword},
        {"password", "a new long secret"},
        {"password_confirmation", "another one"}},
       "password_confirmation"},
  };
  for (const auto& c : cases) {
    const auto res = here.write("PUT", "/api/v1/me/password", c.body);
    EXPECT_EQ(res.status, 422u) << res.body;
    EXPECT_NE(first_error(res, c.field), "") << c.field << " " << res.body;
  }
  // A refused change must not end the other session.
  EXPECT_EQ(elsewhere.get("/api/v1/me").status, 200u) << "a refusal changes nothing";

  const json::object change{{"current_password", kTestPassword},
                            {"password", "a new long secret"},
                            {"password_confirmation", "a new long secret"}};
  const auto res = here.write("PUT", "/api/v1/me/password", change);
  EXPECT_EQ(res.status, 204u) << res.body;
  EXPECT_EQ(here.get("/api/v1/me").status, 200u);
  // The caller's session still accepts writes after its own password change, not just reads.
  EXPECT_EQ(here.write("PATCH", "/api/v1/me", json::object{{"name", "Ada L."}}).status, 200u);
  EXPECT_EQ(elsewhere.get("/api/v1/me").status, 401u);
  EXPECT_EQ(desktop.get("/api/v1/me").status, 401u);
  EXPECT_EQ(bob.get("/api/v1/me").status, 200u) << "another account is untouched";
  Browser fresh(service.client());
  EXPECT_EQ(fresh.login("ada@example.test", kTestPassword).status, 422u);
  EXPECT_EQ(fresh.login("ada@example.test", "a new long secret").status, 200u);

  // From the desktop program: its token stays, the browser sessions go.
  BearerDevice device(service, "ada@example.test", "a new long secret");
  const json::object back{{"current_password", "a new long secret"},
                          {"password", kTestPassword},
                          {"password_confirmation", kTestPassword}};
  // Changed back from the bearer device: that token keeps working, while both browser sessions,
  // including the one signed in with the new password, are ended.
  EXPECT_EQ(device.send("PUT", "/api/v1/me/password", back).status, 204u);
  EXPECT_EQ(device.get("/api/v1/me").status, 200u);
  EXPECT_EQ(here.get("/api/v1/me").status, 401u);
  EXPECT_EQ(fresh.get("/api/v1/me").status, 401u);
}

TEST(DeletionConfirmation, ReadsTheWordLikeTheWebApp) {
  // QM_DELETE_CASES names a JSON table in which each case pairs a typed string with whether it
  // confirms deletion.
  const auto table = read_json(QM_DELETE_CASES);
  for (const auto& c : table.at("cases").as_array()) {
    const auto typed = std::string(c.at("typed").as_string());
    EXPECT_EQ(accounts::confirms_deletion(typed), c.at("confirms").as_bool()) << typed;
  }
}

TEST_F(AccountTest, DeletionNeedsThePasswordAndTheWord) {
  auto ada = signed_in(service, "ada@example.test");
  struct Bad {
    std::string password;
    json::value confirmation;
    std::vector<std::string> fields;
  };
  // Password faults report only password. Wrong case, a zero-width space, null and a number report
  // only confirmation. Both wrong report both together.
  const std::vector<Bad> cases = {
      {"wrong password", "DELETE", {"password"}},
      {"", "DELETE", {"password"}},
      {kTestPassword, "delete", {"confirmation"}},
      {kTestPassword, "DELETE\u200b", {"confirmation"}},
      {kTestPassword, nullptr, {"confirmation"}},
      {kTestPassword, 7, {"confirmation"}},
      {"wrong password", "Löschen", {"password", "confirmation"}},
  };
  for (const auto& c : cases) {
    const auto res =
        ada.write("DELETE", "/api/v1/me",
                  json::object{{"password", c.password}, {"confirmation", c.confirmation}});
    ASSERT_EQ(res.status, 422u) << res.body;
    const auto errors = res.json().at("errors").as_object();
    // Comparing sizes also catches a field that is refused but not listed.
    EXPECT_EQ(errors.size(), c.fields.size()) << res.body;
    for (const auto& f : c.fields) EXPECT_TRUE(errors.contains(f)) << f << " " << res.body;
  }
  EXPECT_EQ(ada.get("/api/v1/me").status, 200u);

  // German texts for the German interface.
  const auto german = ada.http.send_json(
      "DELETE", "/api/v1/me", json::object{{"password", kTestPassword}, {"confirmation", "nein"}},
      {{"X-XSRF-TOKEN", *ada.http.cookie("XSRF-TOKEN")}, {"Accept-Language", "de"}});
  EXPECT_EQ(first_error(german, "confirmation"), "Gib LÖSCHEN ein, um zu bestätigen.");
}

TEST_F(AccountTest, DeletionWithAnIdempotencyKeyLeavesNothingBehind) {
  auto ada = signed_in(service, "ada@example.test");
  const auto user = account_id(ada.http);
  // Both requests send the same idempotency key.
  const std::map<std::string, std::string> headers{
      {"X-XSRF-TOKEN", *ada.http.cookie("XSRF-TOKEN")},
      {"Idempotency-Key", "0190f4a2-7c1e-7a3b-9c4d-00000000dead"}};
  // The word composed differently and with a trailing space, in an English
  // interface: still the word.
  const json::object body{{"password", kTestPassword}, {"confirmation", "LO\u0308SCHEN "}};
  const auto res = ada.http.send_json("DELETE", "/api/v1/me", body, headers);
  EXPECT_EQ(res.status, 204u) << res.body;
  // Repeated, it finds no account to answer for.
  EXPECT_EQ(ada.http.send_json("DELETE", "/api/v1/me", body, headers).status, 401u);
  auto db = open_service_database(service);
  // rows_per_table must report zero for every table, so the replay left no row for the deleted
  // account.
  for (const auto& [table, count] : rows_per_table(*db, user)) EXPECT_EQ(count, 0) << table;
  EXPECT_EQ(ada.get("/api/v1/me").status, 401u);
}

TEST_F(AccountTest, DeletionRemovesEveryRowOfTheAccountAndNothingElse) {
  auto ada = signed_in(service, "ada@example.test");
  auto bob = signed_in(service, "bob@example.test");
  BearerDevice desktop(service, "ada@example.test");
  const auto ada_id = account_id(ada.http);
  const auto bob_id = account_id(bob.http);
  auto db = open_service_database(service);
  // Both accounts get rows in every table, so the deletion must be selective, which the comparison
  // with bob_before checks.
  fill_every_table(*db, ada_id, "ada", "ada@example.test");
  fill_every_table(*db, bob_id, "bob", "bob@example.test");
  // Some through the front door as well.
  ASSERT_EQ(ada.write("PUT", "/api/v1/pocket/items/" + test_uuid(1),
                      json::object{{"text", "Call the dentist"}})
                .status,
            200u);
  // A pending address change adds rows and mail tied to ada that must also go.
  ASSERT_EQ(ada.write("PUT", "/api/v1/me/email",
                      json::object{{"email", "ada.new@example.test"},
                                   {"current_password", kTestPassword}})
                .status,
            202u);
  const auto bob_before = rows_per_table(*db, bob_id);

  const auto res = ada.write("DELETE", "/api/v1/me",
                             json::object{{"password", kTestPassword}, {"confirmation", "DELETE"}});
  ASSERT_EQ(res.status, 204u) << res.body;
  EXPECT_EQ(ada.get("/api/v1/me").status, 401u);
  EXPECT_EQ(desktop.get("/api/v1/me").status, 401u);
  bool farewell = false;
  // Polls for up to 200 × 50 ms = 10 s for the farewell mail.
  for (int i = 0; i < 200 && !farewell; ++i) {
    for (const auto& m : read_mails(service.mail_dir())) {
      farewell = farewell ||
                 (m.to == "ada@example.test" && m.subject.find("deleted") != std::string::npos);
    }
    if (!farewell) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(farewell);

  // The schema as it stands: every table names the account unless it is one
  // of the service's own.
  const std::set<std::string> global = {"users",      "rate_limit_hits",   "service_keys",
                                        "mail_queue", "schema_migrations", "sync_clock"};
  // The farewell has left the queue once delivered; give the sender a moment.
  for (int i = 0; i < 200; ++i) {
    // Waits up to 10 s for the queue to empty, because a queued farewell holds ada's address and
    // would fail the address scan below.
    const auto queued = db->read_value<std::int64_t>([](db::Session& s) {
      return s.query_one("SELECT COUNT(*) FROM mail_queue", {})->integer(0);
    });
    if (queued == 0) break;
    std::this_thread::sleep_for(50ms);
  }
  db->read([&](db::Session& s) {
    for (const auto& table : s.tables()) {
      if (!global.count(table.name)) {
        EXPECT_TRUE(table.has("user_id")) << table.name << " has no account column";
      }
      if (table.has("user_id")) {
        EXPECT_EQ(s.query_one("SELECT COUNT(*) FROM " + table.name + " WHERE user_id = ?", {ada_id})
                      ->integer(0),
                  0)
            << table.name;
      }
      for (const auto& column : table.columns) {
        if (!column.text) continue;
        EXPECT_EQ(s.query_one("SELECT COUNT(*) FROM " + table.name + " WHERE LOWER(" + column.name +
                                  ") LIKE ?",
                              {"%ada@example.test%"})
                      ->integer(0),
                  0)
            << table.name << "." << column.name;
      }
    }
    EXPECT_FALSE(s.query_one("SELECT 1 FROM users WHERE id = ?", {ada_id}));
  });
  EXPECT_EQ(rows_per_table(*db, bob_id), bob_before);
  EXPECT_EQ(bob.get("/api/v1/me").status, 200u);

  // Gone for good: the password no longer signs in, and the address is free again.
  Browser again(service.client());
  EXPECT_EQ(again.login("ada@example.test", kTestPassword).status, 422u);
  // The address can be registered again and yields a new account id.
  EXPECT_EQ(again.register_account("ada@example.test").status, 201u);
  EXPECT_NE(account_id(again.http), ada_id);
}

TEST(AccountDeletion, AnExportMidBuildIsNotWrittenBack) {
  // This binary is relied on to pause an export while data_dir/hold-exports exists and to create
  // export-building once the export is mid-build.
  ServiceProcess service({}, {}, QM_STALL_SERVICE_BINARY);
  Browser ada(service.client());
  ASSERT_EQ(ada.register_account("ada@example.test").status, 201u);
  const auto user = account_id(ada.http);
  const auto hold = service.data_dir() / "hold-exports";
  std::ofstream(hold) << "hold\n";
  const auto requested = ada.write("POST", "/api/v1/me/exports");
  ASSERT_EQ(requested.status, 201u) << requested.body;
  // Polls for up to 400 × 25 ms = 10 s for the build to start.
  for (int i = 0; i < 400 && !fs::exists(service.data_dir() / "export-building"); ++i) {
    std::this_thread::sleep_for(25ms);
  }
  ASSERT_TRUE(fs::exists(service.data_dir() / "export-building"));

  const auto res = ada.write("DELETE", "/api/v1/me",
                             json::object{{"password", kTestPassword}, {"confirmation", "DELETE"}});
  ASSERT_EQ(res.status, 204u) << res.body;
  // Removing the hold lets the build finish after the account is gone. The service must then log
  // export_discarded and store nothing.
  fs::remove(hold);
  for (int i = 0; i < 400 && service.log_text().find("export_discarded") == std::string::npos;
       ++i) {
    std::this_thread::sleep_for(25ms);
  }
  EXPECT_NE(service.log_text().find("export_discarded"), std::string::npos);
  auto db = open_service_database(service);
  for (const auto& [table, count] : rows_per_table(*db, user)) EXPECT_EQ(count, 0) << table;
  db->read([&](db::Session& s) {
    EXPECT_FALSE(s.query_one("SELECT 1 FROM users WHERE id = ?", {user}));
  });
  // No mail about an export may be sent for the deleted account.
  for (const auto& m : read_mails(service.mail_dir())) {
    EXPECT_EQ(m.subject.find("export"), std::string::npos) << m.subject;
  }
}

}  // namespace
}  // namespace qm::test
