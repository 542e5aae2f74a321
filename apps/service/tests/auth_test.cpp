/*
 * Drives a running service process over HTTP to check its account and sign-in rules end to end:
 * registration, mailed confirmation and reset links, cookie sessions guarded by a CSRF token,
 * bearer tokens for the desktop client, rate limits, profile patches and cross-origin headers.
 * Each AuthTest case gets a fresh ServiceProcess from the fixture and opens one Browser per
 * simulated person, so cookies live in that Browser and accounts live in that process's database.
 * The Browser helpers send the CSRF header for cookie writes, while raw http.send_json calls leave
 * it out to show what the service refuses. The last test starts its own process with split-host
 * options.
 */
#include <gtest/gtest.h>

#include "base/db/database.hpp"
#include "base/db/migrations.hpp"
#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;
// Accounts registered with only an address are later signed in with this password, so the tests
// expect it to match the registration helper's default; at 21 characters it also clears the
// 10-character minimum named in the validation message.
const std::string kPassword = "correct horse battery";

// Each test gets its own service process started with the web origin allowed; every browser() call
// wraps a new client of that process and stands for a separate visitor with its own cookies.
class AuthTest : public ::testing::Test {
 protected:
  // This is the origin the preflight test expects to be answered with credentials allowed; other
  // web origins are refused with 403.
  ServiceProcess service{{"--allow-origin", "http://web.test"}};
  Browser browser() { return Browser(service.client()); }
};

TEST_F(AuthTest, RegistrationSignsInAndTheMailedLinkConfirmsTheAddress) {
  auto ada = browser();
  // The address is sent in mixed case and kept as given, and no timezone is passed, yet the
  // account comes back with Europe/Berlin, so the service fills one in for this registration.
  auto created = ada.register_account("Ada@Example.test", kPassword, "de");
  ASSERT_EQ(created.status, 201u) << created.body;
  const auto account = created.json().at("data").as_object();
  EXPECT_EQ(account.at("email").as_string(), "Ada@Example.test");
  EXPECT_EQ(account.at("email_verified").as_bool(), false);
  // An unconfirmed account still carries a grace deadline, so it is usable before the link is
  // clicked.
  EXPECT_FALSE(account.at("verify_grace_until").is_null());
  EXPECT_EQ(account.at("timezone").as_string(), "Europe/Berlin");

  // The confirmation mail is in the person's language and carries the link.
  const auto mails = wait_for_mails(service.mail_dir(), 1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].body.find("Hallo Ada"), std::string::npos);
  // The whole process log is searched, so any logged line containing a link query would fail this
  // check.
  EXPECT_EQ(service.log_text().find("token="), std::string::npos) << "links stay out of the log";

  // target_of turns the full mailed link into the request target the Browser can fetch against the
  // same service.
  const auto link = link_in_last_mail(service.mail_dir(), "Ada@Example.test", service.base_url());
  auto landing = ada.get(target_of(link));
  // Confirming answers with a redirect to the front page rather than a JSON body, and the next /me
  // read shows the flag already set.
  EXPECT_EQ(landing.status, 303u);
  EXPECT_EQ(landing.header("location"), service.base_url() + "/?verified=1");
  EXPECT_TRUE(ada.get("/api/v1/me").json().at("data").at("email_verified").as_bool());

  // A second click still lands as confirmed; a made-up token does not.
  EXPECT_EQ(ada.get(target_of(link)).header("location"), service.base_url() + "/?verified=1");
  // A bad token is still a redirect, with only the query value telling the page it failed.
  EXPECT_EQ(ada.get("/api/v1/auth/email/verify?token=nope").header("location"),
            service.base_url() + "/?verified=invalid");

  // Resending once confirmed is refused with its own code.
  auto resend = ada.write("POST", "/api/v1/auth/email/verification-notification");
  // 409 with its own code keeps this apart from the 429 a too-early resend gets in the rate-limit
  // test.
  EXPECT_EQ(resend.status, 409u);
  EXPECT_EQ(resend.code(), "email_already_verified");
}

TEST_F(AuthTest, RegistrationRejectsBadFieldsWithMessagesPerField) {
  auto b = browser();
  // The CSRF cookie is fetched first so the write below is judged on its fields and not refused
  // with 419.
  b.csrf();
  // Every field is wrong at once: an 81-character name, a malformed address, a short and unmatched
  // password, an unsupported locale, an unknown timezone and unaccepted terms.
  json::object body{{"name", std::string(81, 'n')},
                    {"email", "not-an-address"},
                    {"password", "short"},
                    {"password_confirmation", "other"},
                    {"locale", "fr"},
                    {"timezone", "Mars/Olympus"},
                    {"accept_terms", false}};
  auto res = b.write("POST", "/api/v1/auth/register", body);
  ASSERT_EQ(res.status, 422u);
  EXPECT_EQ(res.code(), "validation_failed");
  const auto errors = res.json().at("errors").as_object();
  // Each of the seven fields must have its own entry, so one bad field never hides another; a
  // missing one is reported by name.
  for (const char* field : {"name", "email", "password", "password_confirmation", "locale",
                            "timezone", "accept_terms"}) {
    EXPECT_TRUE(errors.contains(field)) << field;
  }
  EXPECT_EQ(errors.at("password").at(0).as_string(), "Use at least 10 characters.");

  // The second address differs only in letter case and is still refused as taken, so the
  // uniqueness check ignores case; it is a 422 validation answer, not a conflict.
  ASSERT_EQ(b.register_account("taken@example.test").status, 201u);
  auto again = browser();
  auto taken = again.register_account("TAKEN@example.test");
  EXPECT_EQ(taken.status, 422u);
  EXPECT_EQ(taken.code(), "email_taken");
}

TEST_F(AuthTest, RegistrationWithoutCookiesThenTokenThenMe) {
  // As the desktop program does it: no cookies at all, with or without its origin.
  struct Case {
    const char* email;
    std::map<std::string, std::string> headers;
  } cases[] = {{"plain@example.test", {}}, {"desk@example.test", {{"Origin", "app://quillmoor"}}}};
  for (const auto& c : cases) {
    auto client = service.client();
    // With cookies off, nothing from Set-Cookie is stored or sent, so any later success rests on
    // the bearer header alone.
    client.use_cookies = false;
    auto created = client.send_json("POST", "/api/v1/auth/register",
                                    registration(c.email, kPassword), c.headers);
    ASSERT_EQ(created.status, 201u) << c.email << " " << created.body;
    EXPECT_TRUE(created.set_cookies.empty()) << "no cookie session starts";

    // A copy per case, because the Authorization header is added to it below and must not leak
    // into the next case.
    auto headers = c.headers;
    auto token = client.send_json("POST", "/api/v1/auth/token",
                                  json::object{{"email", c.email},
                                               {"password", kPassword},
                                               {"device_name", "Quillmoor desktop · 0123456789ab"}},
                                  headers);
    ASSERT_EQ(token.status, 201u) << token.body;
    headers["Authorization"] =
        "Bearer " + std::string(token.json().at("data").at("token").as_string());
    auto me = client.get("/api/v1/me", headers);
    ASSERT_EQ(me.status, 200u);
    EXPECT_EQ(me.json().at("data").at("email").as_string(), c.email);
    // The other sign-in calls of the bearer client need no cookie either.
    EXPECT_EQ(
        client
            .request("POST", "/api/v1/auth/email/verification-notification", std::nullopt, headers)
            .status,
        202u);
    // Forgot-password is sent with neither a cookie nor the token, as it needs no sign-in.
    EXPECT_EQ(client
                  .send_json("POST", "/api/v1/auth/forgot-password",
                             json::object{{"email", c.email}}, c.headers)
                  .status,
              200u);
  }

  // With a cookie session the CSRF rule stands: a write without the header is refused.
  auto b = browser();
  b.csrf();
  // Going through http.send_json leaves out the X-XSRF-TOKEN header, so this write with a live
  // session cookie is refused with 419.
  auto refused = b.http.send_json("POST", "/api/v1/auth/register",
                                  registration("cookie@example.test", kPassword));
  EXPECT_EQ(refused.status, 419u);
  auto planted = browser();
  // Even a made-up session cookie switches on the CSRF check, so the mere presence of the cookie
  // decides which rule applies.
  planted.http.cookies()["quillmoor_session"] = "anon.made.up";
  EXPECT_EQ(planted.http
                .send_json("POST", "/api/v1/auth/register",
                           registration("cookie@example.test", kPassword))
                .status,
            419u);
  // The same registration through the helper, which sends the header, is accepted, so the refusals
  // above were about CSRF only.
  EXPECT_EQ(b.register_account("cookie@example.test").status, 201u);
}

TEST_F(AuthTest, AnonymousVisitsStoreNoSessionRows) {
  // Opens the service's database anew on every call and counts rows in the sessions table, so each
  // count sees what the service has written by then.
  auto count_sessions = [&] {
    auto db = db::open_database(service.db_url(), service.data_dir().string(), {});
    return db->read_value<std::int64_t>([](db::Session& s) {
      return s.query_one("SELECT count(*) FROM sessions", {})->integer(0);
    });
  };
  // Three hundred anonymous token fetches must leave the table empty, so anonymous cookies are not
  // backed by stored rows.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(browser().csrf().status, 204u);
  EXPECT_EQ(count_sessions(), 0);

  // The cookie-only session still carries a sign-in, and only the sign-in stores a row.
  ASSERT_EQ(browser().register_account("rows@example.test").status, 201u);
  // Registration also signs in, which is the first stored row; a second browser's sign-in makes it
  // two.
  EXPECT_EQ(count_sessions(), 1);
  auto b = browser();
  ASSERT_EQ(b.login("rows@example.test", kPassword).status, 200u);
  EXPECT_EQ(count_sessions(), 2);
  // A refreshed token for an anonymous cookie is a fresh pair, still without a row.
  auto anon = browser();
  anon.csrf();
  // Copied now, because the next csrf() call replaces the cookie in the jar.
  const auto first = *anon.http.cookie("XSRF-TOKEN");
  anon.csrf();
  EXPECT_NE(*anon.http.cookie("XSRF-TOKEN"), first);
  EXPECT_EQ(count_sessions(), 2);
  // The anonymous session cookie's value must not appear anywhere in the log.
  EXPECT_EQ(service.log_text().find(*anon.http.cookie("quillmoor_session")), std::string::npos);
}

TEST_F(AuthTest, CookieWritesNeedTheSessionsCsrfToken) {
  ASSERT_EQ(browser().register_account("csrf@example.test").status, 201u);

  auto b = browser();
  // No session from /sanctum/csrf-cookie yet: the login is refused as stale.
  auto no_session =
      b.http.send_json("POST", "/api/v1/auth/login",
                       json::object{{"email", "csrf@example.test"}, {"password", kPassword}});
  // A write with no session cookie at all is refused here with a code, unlike the desktop-style
  // writes earlier; the difference is that this client keeps cookies.
  EXPECT_EQ(no_session.status, 419u);
  EXPECT_EQ(no_session.code(), "csrf_token_mismatch");

  auto csrf = b.csrf();
  EXPECT_EQ(csrf.status, 204u);
  const auto& cookies = csrf.set_cookies;
  // Two cookies in fixed order: the session cookie first, HttpOnly and SameSite=Lax, then
  // XSRF-TOKEN without HttpOnly so page script can copy it into the header.
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_NE(cookies[0].find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookies[0].find("SameSite=Lax"), std::string::npos);
  EXPECT_EQ(cookies[1].find("HttpOnly"), std::string::npos) << "the page must read XSRF-TOKEN";

  // The right session but a missing or wrong header: 419.
  auto missing =
      b.http.send_json("POST", "/api/v1/auth/login",
                       json::object{{"email", "csrf@example.test"}, {"password", kPassword}});
  EXPECT_EQ(missing.status, 419u);
  auto wrong =
      b.http.send_json("POST", "/api/v1/auth/login",
                       json::object{{"email", "csrf@example.test"}, {"password", kPassword}},
                       {{"X-XSRF-TOKEN", "forged"}});
  EXPECT_EQ(wrong.status, 419u);

  // Kept to show that signing in replaces the session cookie, so a cookie set before sign-in
  // cannot carry over.
  const auto before = *b.http.cookie("quillmoor_session");
  auto login = b.login("csrf@example.test", kPassword);
  ASSERT_EQ(login.status, 200u) << login.body;
  EXPECT_NE(*b.http.cookie("quillmoor_session"), before) << "sign-in starts a new session";
  EXPECT_EQ(b.get("/api/v1/me").json().at("data").at("email").as_string(), "csrf@example.test");

  // The token of another session does not fit this one.
  auto other = browser();
  other.csrf();
  // A genuine token taken from another browser's session is refused, so the token is tied to the
  // session and not just well-formed.
  auto foreign = b.http.send_json("PATCH", "/api/v1/me", json::object{{"theme", "forest"}},
                                  {{"X-XSRF-TOKEN", *other.http.cookie("XSRF-TOKEN")}});
  EXPECT_EQ(foreign.status, 419u);
  EXPECT_EQ(b.write("PATCH", "/api/v1/me", json::object{{"theme", "forest"}}).status, 200u);

  // A forced refresh gives the same session a new token and retires the old one.
  const auto old_token = *b.http.cookie("XSRF-TOKEN");
  // Calling csrf() again on a signed-in session rotates the token while keeping the sign-in, as
  // the 200 on /me afterwards shows.
  b.csrf();
  EXPECT_NE(*b.http.cookie("XSRF-TOKEN"), old_token);
  auto stale = b.http.send_json("PATCH", "/api/v1/me", json::object{{"theme", "amber"}},
                                {{"X-XSRF-TOKEN", old_token}});
  EXPECT_EQ(stale.status, 419u);
  // Reads need no CSRF header, so the session itself still works after the old token is retired.
  EXPECT_EQ(b.get("/api/v1/me").status, 200u);

  auto out = b.write("POST", "/api/v1/auth/logout");
  EXPECT_EQ(out.status, 204u);
  // After logout the same cookie jar no longer signs in.
  EXPECT_EQ(b.get("/api/v1/me").status, 401u);
}

TEST_F(AuthTest, SignInFailuresAnswerOnTheFormFields) {
  ASSERT_EQ(browser().register_account("fail@example.test").status, 201u);
  auto b = browser();
  struct Case {
    json::object body;
    const char* field;
  } cases[] = {
      {{{"email", ""}, {"password", "x"}}, "email"},
      {{{"email", "fail@example.test"}, {"password", ""}}, "password"},
      {{{"email", "fail@example.test"}, {"password", "wrong password"}}, "email"},
      {{{"email", "nobody@example.test"}, {"password", kPassword}}, "email"},
      {{{"email", 42}, {"password", kPassword}}, "email"},
  };
  // Five attempts in all, one fewer than the sixth attempt that the rate-limit test sees refused,
  // so none of these turns into 429.
  b.csrf();
  for (const auto& c : cases) {
    auto res = b.write("POST", "/api/v1/auth/login", c.body);
    EXPECT_EQ(res.status, 422u) << json::serialize(c.body);
    EXPECT_TRUE(res.json().at("errors").as_object().contains(c.field)) << json::serialize(c.body);
  }
}

TEST_F(AuthTest, BearerModeUsesNoCookiesAndRevokesItsOwnToken) {
  ASSERT_EQ(browser().register_account("desk@example.test").status, 201u);
  auto client = service.client();
  client.use_cookies = false;
  auto created = client.send_json("POST", "/api/v1/auth/token",
                                  json::object{{"email", "desk@example.test"},
                                               {"password", kPassword},
                                               {"device_name", "Quillmoor desktop · abc"}},
                                  {{"Origin", "app://quillmoor"}});
  ASSERT_EQ(created.status, 201u) << created.body;
  EXPECT_TRUE(created.set_cookies.empty());
  // The desktop origin is echoed back without the credentials header, since bearer mode sends no
  // cookies.
  EXPECT_EQ(created.header("access-control-allow-origin"), "app://quillmoor");
  EXPECT_EQ(created.header("access-control-allow-credentials"), "");
  const std::string token(created.json().at("data").at("token").as_string());
  const std::map<std::string, std::string> bearer{{"Authorization", "Bearer " + token}};

  EXPECT_EQ(client.get("/api/v1/me", bearer).status, 200u);
  // Writes in bearer mode need no CSRF token.
  EXPECT_EQ(
      client.send_json("PATCH", "/api/v1/me", json::object{{"font_scale", 110}}, bearer).status,
      200u);
  // A made-up bearer token is refused outright rather than treated as anonymous.
  EXPECT_EQ(client.get("/api/v1/me", {{"Authorization", "Bearer qm_madeup"}}).status, 401u);

  // A second device token from a separate client, used below to show that revoking is per token.
  const auto second = token_for(service.client(), "desk@example.test", kPassword);
  // DELETE revokes only the token it presents: the first stops working and the second still signs
  // in.
  EXPECT_EQ(client.request("DELETE", "/api/v1/auth/token", std::nullopt, bearer).status, 204u);
  EXPECT_EQ(client.get("/api/v1/me", bearer).status, 401u);
  EXPECT_EQ(client.get("/api/v1/me", {{"Authorization", "Bearer " + second}}).status, 200u)
      << "revoking one device leaves the others";
  // Revoking with no token at all is a 401, not a silent success.
  EXPECT_EQ(client.request("DELETE", "/api/v1/auth/token").status, 401u);
}

TEST_F(AuthTest, LogoutEverywhereEndsEverySessionAndToken) {
  auto first = browser();
  ASSERT_EQ(first.register_account("all@example.test").status, 201u);
  auto second = browser();
  ASSERT_EQ(second.login("all@example.test", kPassword).status, 200u);
  const auto token = token_for(service.client(), "all@example.test", kPassword);

  // One call from the first cookie session ends the other browser's session and the separately
  // issued bearer token too.
  EXPECT_EQ(first.write("POST", "/api/v1/auth/logout-everywhere").status, 204u);
  EXPECT_EQ(first.get("/api/v1/me").status, 401u);
  EXPECT_EQ(second.get("/api/v1/me").status, 401u);
  auto client = service.client();
  EXPECT_EQ(client.get("/api/v1/me", {{"Authorization", "Bearer " + token}}).status, 401u);
}

TEST_F(AuthTest, PasswordResetWorksOnceAndEndsOtherSessions) {
  auto signed_in = browser();
  ASSERT_EQ(signed_in.register_account("reset@example.test").status, 201u);
  const auto token = token_for(service.client(), "reset@example.test", kPassword);

  auto anon = browser();
  // The same answer for an address without an account, and no mail for it.
  for (const char* email : {"reset@example.test", "ghost@example.test"}) {
    auto res =
        anon.http.send_json("POST", "/api/v1/auth/forgot-password", json::object{{"email", email}});
    EXPECT_EQ(res.status, 200u) << email;
    EXPECT_EQ(res.body, R"({"data":{"status":"sent"}})");
  }
  const auto link = link_in_last_mail(service.mail_dir(), "reset@example.test",
                                      service.base_url() + "/reset-password?");
  for (const auto& m : read_mails(service.mail_dir())) EXPECT_NE(m.to, "ghost@example.test");
  // The same mail also carries a link for the desktop program, with a query part identical to the
  // web link's.
  const auto app_link =
      link_in_last_mail(service.mail_dir(), "reset@example.test", "quillmoor://reset-password?");
  EXPECT_EQ(app_link.substr(app_link.find('?')), link.substr(link.find('?')));
  // Takes the text after "token=" up to the next '&', or to the end if there is none: for
  // "token=abc&email=x" it yields "abc".
  const auto query = link.substr(link.find("token=") + 6);
  const auto reset_token = query.substr(0, query.find('&'));

  const std::string new_password = "a whole new sentence";
  json::object body{{"token", reset_token},
                    {"email", "reset@example.test"},
                    {"password", new_password},
                    {"password_confirmation", new_password}};
  // The token is tied to its address: the same token with another address is refused on the token
  // field.
  auto wrong_email = body;
  wrong_email["email"] = "ghost@example.test";
  auto mismatch = anon.http.send_json("POST", "/api/v1/auth/reset-password", wrong_email);
  EXPECT_EQ(mismatch.status, 422u);
  EXPECT_TRUE(mismatch.json().at("errors").as_object().contains("token"));

  EXPECT_EQ(anon.http.send_json("POST", "/api/v1/auth/reset-password", body).status, 200u);
  // A successful reset ends the cookie session and the bearer token that existed before it.
  EXPECT_EQ(signed_in.get("/api/v1/me").status, 401u);
  EXPECT_EQ(service.client().get("/api/v1/me", {{"Authorization", "Bearer " + token}}).status,
            401u);

  // Replaying the same body fails because the token can be used only once.
  auto reused = anon.http.send_json("POST", "/api/v1/auth/reset-password", body);
  EXPECT_EQ(reused.status, 422u);
  EXPECT_EQ(reused.json().at("errors").at("token").at(0).as_string(),
            "This reset link has expired or was already used.");

  auto fresh = browser();
  EXPECT_EQ(fresh.login("reset@example.test", kPassword).status, 422u);
  EXPECT_EQ(fresh.login("reset@example.test", new_password).status, 200u);
}

TEST_F(AuthTest, RepeatedFailuresAreRateLimitedWithRetryAfter) {
  ASSERT_EQ(browser().register_account("slow@example.test").status, 201u);
  auto b = browser();
  b.csrf();
  unsigned last = 0;
  HttpResponse res;
  // Six wrong passwords in a row: the first five are validation errors and the sixth is throttled,
  // so only the last status and response are checked.
  for (int i = 0; i < 6; ++i) {
    res = b.write("POST", "/api/v1/auth/login",
                  json::object{{"email", "slow@example.test"}, {"password", "not the password"}});
    last = res.status;
  }
  EXPECT_EQ(last, 429u);
  EXPECT_EQ(res.code(), "rate_limited");
  // std::stol throws if the header is missing or empty, which fails the test; the wait must be
  // between 1 and 300 seconds.
  const auto retry = std::stol(res.header("retry-after"));
  EXPECT_GT(retry, 0);
  EXPECT_LE(retry, 300);
  // Even the right password waits now, but the other addresses do not.
  EXPECT_EQ(b.login("slow@example.test", kPassword).status, 429u);

  auto mails = browser();
  ASSERT_EQ(mails.register_account("mail@example.test").status, 201u);
  // The first resend is accepted and an immediate second one is throttled with its own
  // Retry-After.
  EXPECT_EQ(mails.write("POST", "/api/v1/auth/email/verification-notification").status, 202u);
  auto again = mails.write("POST", "/api/v1/auth/email/verification-notification");
  EXPECT_EQ(again.status, 429u);
  EXPECT_FALSE(again.header("retry-after").empty());
}

TEST_F(AuthTest, AStrangersFailuresDoNotLockTheOwnerOut) {
  ASSERT_EQ(browser().register_account("owner@example.test").status, 201u);
  // Builds a Browser whose requests come from the given source address and fetches its CSRF
  // cookie, so each step below is judged on credentials and rate limits only.
  auto from = [&](const char* address) {
    auto client = service.client();
    client.source_address = address;
    Browser b(client);
    b.csrf();
    return b;
  };
  auto stranger = from("127.0.0.2");
  auto owner = from("127.0.0.3");
  const json::object wrong{{"email", "owner@example.test"}, {"password", "guessing away"}};
  struct Step {
    Browser* who;
    bool right_password;
    unsigned status;
  } steps[] = {
      {&stranger, false, 422}, {&stranger, false, 422}, {&stranger, false, 422},
      {&stranger, false, 422}, {&stranger, false, 422}, {&stranger, false, 429},
      {&stranger, true, 429},  {&owner, true, 200},     {&owner, false, 422},
  };
  int n = 0;
  for (const auto& step : steps) {
    ++n;
    auto res = step.right_password ? step.who->login("owner@example.test", kPassword)
                                   : step.who->write("POST", "/api/v1/auth/login", wrong);
    EXPECT_EQ(res.status, step.status) << "step " << n;
    // Signing in starts a new session and retires the old token, so the token is fetched again
    // before the owner's next write.
    if (res.status == 200u) step.who->csrf();
  }
}

TEST_F(AuthTest, AccountSettingsStayBounded) {
  auto b = browser();
  ASSERT_EQ(b.register_account("big@example.test").status, 201u);
  // 20 KiB values are accepted on their own, while 40 KiB is refused, and so is a second 20 KiB
  // merged beside the first; the limit applies to the merged total.
  const std::string kb20(20 * 1024, 'x');
  const std::string kb40(40 * 1024, 'x');
  struct Case {
    const char* what;
    json::object patch;
    unsigned status;
    const char* preferences;  // afterwards, when the patch was taken
    const char* onboarding;
  } cases[] = {
      {"first setting",
       {{"preferences", {{"quill", false}, {"todo", {{"view", "today"}}}}}},
       200,
       R"({"quill":false,"todo":{"view":"today"}})",
       "{}"},
      {"null removes a key",
       {{"preferences", {{"quill", nullptr}}}},
       200,
       R"({"todo":{"view":"today"}})",
       "{}"},
      {"one value too large", {{"preferences", {{"blob", kb40}}}}, 422, nullptr, nullptr},
      {"first half", {{"preferences", {{"a", kb20}}}}, 200, nullptr, nullptr},
      {"merged total too large", {{"preferences", {{"b", kb20}}}}, 422, nullptr, nullptr},
      {"tour progress",
       {{"onboarding", {{"todo", {{"step", "add"}}}, {"dashboard", {{"step", nullptr}}}}}},
       200,
       nullptr,
       R"({"todo":{"step":"add"},"dashboard":{"step":null}})"},
      {"onboarding replaces as a whole",
       {{"onboarding", {{"gifts", {{"completed_at", "2026-01-01T00:00:00Z"}}}}}},
       200,
       nullptr,
       R"({"gifts":{"completed_at":"2026-01-01T00:00:00Z"}})"},
      {"onboarding too large",
       {{"onboarding", {{"todo", {{"step", kb20}}}}}},
       422,
       nullptr,
       nullptr},
  };
  for (const auto& c : cases) {
    auto res = b.write("PATCH", "/api/v1/me", c.patch);
    ASSERT_EQ(res.status, c.status) << c.what << " " << res.body.substr(0, 300);
    if (res.status == 422u) {
      // Each patch has exactly one top-level key, so the first key names the field whose error
      // must be reported.
      const auto field = c.patch.begin()->key();
      EXPECT_TRUE(res.json().at("errors").as_object().contains(field)) << c.what;
      continue;
    }
    const auto me = res.json().at("data").as_object();
    if (c.preferences) {
      EXPECT_EQ(json::serialize(me.at("preferences")), c.preferences) << c.what;
    }
    if (c.onboarding) {
      EXPECT_EQ(json::serialize(me.at("onboarding")), c.onboarding) << c.what;
    }
  }
  // Refusals left nothing behind: the account is as the last accepted patch made it.
  const auto me = b.get("/api/v1/me");
  // The accepted 20 KiB value is still stored, so staying under 24 KiB shows the refused second
  // value was not written.
  EXPECT_LT(me.body.size(), 24u * 1024);
  EXPECT_EQ(json::serialize(me.json().at("data").at("onboarding")),
            R"({"gifts":{"completed_at":"2026-01-01T00:00:00Z"}})");
}

TEST_F(AuthTest, MeIsAlwaysTheCallersOwnAccount) {
  auto ada = browser();
  ASSERT_EQ(ada.register_account("ada@example.test").status, 201u);
  auto bob = browser();
  ASSERT_EQ(bob.register_account("bob@example.test").status, 201u);
  const auto bob_token = token_for(service.client(), "bob@example.test", kPassword);

  EXPECT_EQ(bob.write("PATCH", "/api/v1/me", json::object{{"name", "Bob"}}).status, 200u);
  EXPECT_EQ(ada.get("/api/v1/me").json().at("data").at("email").as_string(), "ada@example.test");
  // Bob's rename changed only Bob's record.
  EXPECT_EQ(ada.get("/api/v1/me").json().at("data").at("name").as_string(), "Ada");

  // A bearer token is judged alone: Ada's cookie beside Bob's token is Bob.
  auto mixed = ada.http.get("/api/v1/me", {{"Authorization", "Bearer " + bob_token}});
  EXPECT_EQ(mixed.json().at("data").at("email").as_string(), "bob@example.test");
  // Ids in the body change nothing about whose record is written.
  auto sneaky =
      ada.write("PATCH", "/api/v1/me", json::object{{"id", "someone-else"}, {"email", "x@y.z"}});
  // Unknown or read-only fields make the whole patch fail, and the address stays as it was.
  EXPECT_EQ(sneaky.status, 422u);
  EXPECT_EQ(ada.get("/api/v1/me").json().at("data").at("email").as_string(), "ada@example.test");
}

TEST_F(AuthTest, ProfilePatchValidatesAndMergesPreferences) {
  auto b = browser();
  ASSERT_EQ(b.register_account("pref@example.test").status, 201u);
  auto first = b.write("PATCH", "/api/v1/me",
                       json::object{{"preferences", {{"todo", {{"view", "today"}}}, {"wins", 1}}}});
  ASSERT_EQ(first.status, 200u);
  auto second = b.write("PATCH", "/api/v1/me",
                        json::object{{"preferences", {{"todo", {{"energy", "low"}}}}},
                                     {"locale", "de"},
                                     {"timezone", "America/New_York"},
                                     {"theme", "quill"},
                                     {"font_scale", 125},
                                     {"name", "  "}});
  ASSERT_EQ(second.status, 200u) << second.body;
  const auto me = second.json().at("data").as_object();
  // One level deep: "todo" is replaced whole, "wins" stays.
  EXPECT_EQ(json::serialize(me.at("preferences")), R"({"todo":{"energy":"low"},"wins":1})");
  EXPECT_EQ(me.at("locale").as_string(), "de");
  // A name of only spaces is stored as null rather than as blank text.
  EXPECT_TRUE(me.at("name").is_null());

  struct Case {
    json::object patch;
    const char* field;
  } bad[] = {
      {{{"theme", "neon"}}, "theme"},
      {{{"font_scale", 105}}, "font_scale"},
      {{{"timezone", "Europe/Atlantis"}}, "timezone"},
      {{{"locale", "fr"}}, "locale"},
      {{{"preferences", json::array{}}}, "preferences"},
      {{{"role", "admin"}}, "role"},
  };
  for (const auto& c : bad) {
    auto res = b.write("PATCH", "/api/v1/me", c.patch);
    EXPECT_EQ(res.status, 422u) << c.field;
    EXPECT_TRUE(res.json().at("errors").as_object().contains(c.field)) << c.field;
  }
  // German messages for a German request.
  b.http.request("GET", "/");
  // The XSRF header is set by hand here because extra headers are needed; Accept-Language alone
  // picks the language of the error messages.
  auto german = b.http.send_json(
      "PATCH", "/api/v1/me", json::object{{"theme", "neon"}},
      {{"X-XSRF-TOKEN", *b.http.cookie("XSRF-TOKEN")}, {"Accept-Language", "de-AT,de;q=0.9"}});
  EXPECT_EQ(german.json().at("errors").at("theme").at(0).as_string(),
            "Bitte wähle eine der Farbwelten.");
  // The refused patches left the theme from the accepted patch in place.
  EXPECT_EQ(b.get("/api/v1/me").json().at("data").at("theme").as_string(), "quill");
}

TEST_F(AuthTest, CrossOriginRulesSeparateBrowserAndDesktop) {
  auto client = service.client();
  auto preflight =
      client.request("OPTIONS", "/api/v1/me", std::nullopt,
                     {{"Origin", "http://web.test"},
                      {"Access-Control-Request-Method", "PATCH"},
                      {"Access-Control-Request-Headers", "x-xsrf-token,content-type"}});
  EXPECT_EQ(preflight.status, 204u);
  EXPECT_NE(preflight.header("access-control-allow-headers").find("X-XSRF-TOKEN"),
            std::string::npos);
  EXPECT_NE(preflight.header("access-control-allow-methods").find("PATCH"), std::string::npos);
  // The allowed web origin may send credentials, which the cookie session depends on.
  EXPECT_EQ(preflight.header("access-control-allow-credentials"), "true");

  auto foreign =
      client.request("OPTIONS", "/api/v1/me", std::nullopt, {{"Origin", "http://evil.test"}});
  // An origin not on the list is refused and gets no allow-origin header.
  EXPECT_EQ(foreign.status, 403u);
  EXPECT_EQ(foreign.header("access-control-allow-origin"), "");

  auto limited = client.get("/api/v1/health", {{"Origin", "http://web.test"}});
  // Exposing Retry-After lets the web page read the wait time of a 429.
  EXPECT_EQ(limited.header("access-control-expose-headers"), "Retry-After");

  // From the desktop origin, a cookie counts for nothing.
  auto ada = browser();
  ASSERT_EQ(ada.register_account("cors@example.test").status, 201u);
  auto desktop = ada.http.get("/api/v1/me", {{"Origin", "app://quillmoor"}});
  // A cookie sent with the desktop origin does not sign in, so the desktop program must use a
  // bearer token.
  EXPECT_EQ(desktop.status, 401u);
}

// The web app on app.example.test, the service on api.example.test: cookies for
// the whole site, mail links into the web app, and CSRF as tight as before.
TEST(SplitDeployment, CookiesCoverTheSiteAndMailLinksLandInTheWebApp) {
  const std::string app = "https://app.example.test";
  // The cookie domain is given with a leading dot and upper case; the cookies come back with
  // Domain=example.test, and SameSite=None brings Secure with it.
  ServiceProcess service({"--public-url", "https://api.example.test", "--app-url", app + "/",
                          "--cookie-domain", ".Example.test", "--cookie-same-site", "none",
                          "--allow-origin", app});
  Browser ada(service.client());
  auto csrf = ada.csrf();
  ASSERT_EQ(csrf.set_cookies.size(), 2u);
  for (const auto& cookie : csrf.set_cookies) {
    EXPECT_NE(cookie.find("; Domain=example.test; SameSite=None"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
  }
  ASSERT_EQ(ada.register_account("split@example.test").status, 201u);

  // Confirming happens at the service, which sends the browser on to the web app.
  const auto confirm = link_in_last_mail(service.mail_dir(), "split@example.test",
                                         "https://api.example.test/api/v1/auth/email/verify?");
  // The confirm link points at the service host, and its redirect sends the browser to the web
  // app's address.
  EXPECT_EQ(ada.get(target_of(confirm)).header("location"), app + "/?verified=1");
  // A separate anonymous browser asks for the reset mail, whose link must point into the web app.
  Browser(service.client())
      .http.send_json("POST", "/api/v1/auth/forgot-password",
                      json::object{{"email", "split@example.test"}});
  EXPECT_FALSE(
      link_in_last_mail(service.mail_dir(), "split@example.test", app + "/reset-password?token=")
          .empty());

  // Every host of the site can read and set these cookies, but a token of its
  // own session does not fit this one, and it may not send the header at all.
  Browser sibling(service.client());
  sibling.csrf();
  auto tossed = ada.http.send_json("PATCH", "/api/v1/me", json::object{{"theme", "forest"}},
                                   {{"X-XSRF-TOKEN", *sibling.http.cookie("XSRF-TOKEN")}});
  EXPECT_EQ(tossed.status, 419u);
  // A host under the shared cookie domain is still not an allowed origin, so its preflight is
  // refused.
  auto preflight = service.client().request(
      "OPTIONS", "/api/v1/me", std::nullopt,
      {{"Origin", "https://evil.example.test"}, {"Access-Control-Request-Method", "PATCH"}});
  EXPECT_EQ(preflight.status, 403u);
  EXPECT_EQ(ada.write("PATCH", "/api/v1/me", json::object{{"theme", "forest"}}).status, 200u);

  // Signing out clears the cookies where they were set.
  auto out = ada.write("POST", "/api/v1/auth/logout");
  // Logout clears both cookies under the same domain they were set with, otherwise the browser
  // would keep the old ones.
  ASSERT_EQ(out.set_cookies.size(), 2u);
  for (const auto& cookie : out.set_cookies) {
    EXPECT_NE(cookie.find("Domain=example.test"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("Max-Age=0"), std::string::npos) << cookie;
  }
}

}  // namespace
}  // namespace qm::test
