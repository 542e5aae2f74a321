/*
 * Table tests for the service's small helpers: percent decoding, query parsing and path
 * normalisation, router matching, calendar dates and ISO instants, the action time chosen for a
 * queued change, option parsing with its cookie and address checks, and anonymous-session cookies
 * with their CSRF tokens. Most tests run an array of cases through one function and stream the
 * input into each expectation, so a failure names its case. The tests share no state; the session
 * test calls `crypto::init` before it issues a cookie.
 */
#include <gtest/gtest.h>

#include <limits>

#include "auth/anonymous_session.hpp"
#include "base/config/options.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/router.hpp"
#include "base/http/url.hpp"
#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "sync/clock.hpp"

namespace qm {
namespace {

using namespace std::chrono_literals;

// `plus` selects whether '+' decodes to a space. A '%' without two hex digits after it fails the
// whole decode with nullopt instead of passing the text through. Escaped UTF-8 decodes to its raw
// bytes.
TEST(Url, PercentDecoding) {
  struct Case {
    const char* in;
    bool plus;
    std::optional<std::string> out;
  } cases[] = {
      {"a%20b", false, "a b"},       {"a+b", true, "a b"},        {"a+b", false, "a+b"},
      {"%zz", false, std::nullopt},  {"%4", false, std::nullopt}, {"%", false, std::nullopt},
      {"%C3%A4", false, "\xC3\xA4"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::percent_decode(c.in, c.plus), c.out) << c.in;
  // A repeated key keeps its last value ("a" gives "2"), and a bare key maps to an empty string.
  // The empty pair from "&&" and the nameless "=bad" are dropped, so "" is never a key.
  auto q = http::parse_query("a=1&b=x%20y&a=2&&=bad&c");
  EXPECT_EQ(q["a"], "2");
  EXPECT_EQ(q["b"], "x y");
  EXPECT_EQ(q["c"], "");
  EXPECT_EQ(q.count(""), 0u);
}

// Repeated and trailing slashes collapse, and escapes of plain characters such as %61 are decoded.
// Escapes of '/', '?', '#' and '%' stay encoded with upper-case hex, so "a%2fb" remains one
// segment. Empty input becomes "/", and a bad escape rejects the path.
TEST(Url, NormalisesPathsToOneSpelling) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {
      {"/api/v1/todo/todos/x", "/api/v1/todo/todos/x"},
      {"//api/v1//todo/todos/x/", "/api/v1/todo/todos/x"},
      {"/%61pi/v1/todo/todos/%78", "/api/v1/todo/todos/x"},
      {"/api/v1/todo/todos/a%2fb", "/api/v1/todo/todos/a%2Fb"},
      {"/api/v1/a%3Fb%23c%25d", "/api/v1/a%3Fb%23c%25d"},
      {"/a b/%C3%A4", "/a b/\xC3\xA4"},
      {"", "/"},
      {"///", "/"},
      {"/api/%zz", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto once = http::normalize_path(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    // A second pass changes nothing, so a stored path compares equal to a new one.
    if (once) {
      EXPECT_EQ(http::normalize_path(*once), once) << c.in;
    }
  }
}

// `add_days` clamps to 0001-01-01 through 9999-12-31 instead of overflowing, even for the extreme
// `long` offsets. `parse_date` needs a four-digit year, a two-digit month and day, and a real
// calendar date; 2026 is not a leap year.
TEST(Dates, StayInsideTheAcceptedYears) {
  using util::add_days;
  EXPECT_EQ(add_days(std::string("9999-12-31"), 1), "9999-12-31");
  EXPECT_EQ(add_days(std::string("9999-12-29"), 6), "9999-12-31");
  EXPECT_EQ(add_days(std::string("0001-01-01"), -1), "0001-01-01");
  EXPECT_EQ(add_days(std::string("2024-02-28"), 1), "2024-02-29");
  EXPECT_EQ(add_days(std::string("2026-01-01"), std::numeric_limits<long>::max()), "9999-12-31");
  EXPECT_EQ(add_days(std::string("2026-01-01"), std::numeric_limits<long>::min()), "0001-01-01");
  for (const char* bad : {"0000-12-31", "10000-01-01", "2026-02-29", "2026-1-01", "9999-13-01"}) {
    EXPECT_FALSE(util::parse_date(bad)) << bad;
  }
  EXPECT_TRUE(util::parse_date("0001-01-01"));
  EXPECT_TRUE(util::parse_date("9999-12-31"));
}

// The queued time is kept when it is not after now and not too old; otherwise now is used. Here,
// 29 days back (14 Nov 12:00 to 13 Dec 12:00) is kept, while 42.5 days back (1 Nov 00:00) falls
// back to now, so the age limit lies between.
TEST(Clock, TakesTheQueuedTimeAsTheActionTimeWithinBounds) {
  const auto now = *util::parse_iso("2026-12-13T12:00:00Z");
  const auto at = [](const char* t) { return std::optional<util::Instant>(*util::parse_iso(t)); };
  struct Case {
    std::optional<util::Instant> queued;
    util::Instant expected;
  } cases[] = {
      {std::nullopt, now},
      {at("2026-12-12T08:30:00Z"), *at("2026-12-12T08:30:00Z")},
      {at("2026-12-14T00:00:00Z"), now},  // in the future: the service's clock
      {at("2026-11-14T12:00:00Z"), *at("2026-11-14T12:00:00Z")},
      {at("2026-11-01T00:00:00Z"), now},  // older than a queued change may be
  };
  for (const auto& c : cases) {
    EXPECT_EQ(util::format_utc(sync::action_time(c.queued, now)), util::format_utc(c.expected));
  }
}

// The id parameter is taken after unescaping, so %2F yields "a/b" without splitting the segment. A
// path registered only under other verbs gives `method_not_allowed` with both registered verbs in
// `allowed`. A missing segment or a bad escape gives `not_found`.
TEST(Router, MatchesParamsAndReportsAllowedMethods) {
  http::Router router;
  auto ok = [](http::Request&) { return http::Response{}; };
  router.add(http::beast_http::verb::get, "/api/v1/todo/todos/{id}", ok);
  router.add(http::beast_http::verb::put, "/api/v1/todo/todos/{id}", ok);

  auto m = router.match(http::beast_http::verb::put, "/api/v1/todo/todos/a%2Fb");
  EXPECT_EQ(m.outcome, http::Router::Outcome::found);
  EXPECT_EQ(m.params["id"], "a/b");

  auto wrong = router.match(http::beast_http::verb::post, "/api/v1/todo/todos/x");
  EXPECT_EQ(wrong.outcome, http::Router::Outcome::method_not_allowed);
  EXPECT_EQ(wrong.allowed.size(), 2u);

  EXPECT_EQ(router.match(http::beast_http::verb::get, "/api/v1/todo/todos").outcome,
            http::Router::Outcome::not_found);
  EXPECT_EQ(router.match(http::beast_http::verb::get, "/api/v1/todo/todos/%zz").outcome,
            http::Router::Outcome::not_found);
}

// Offsets and fractional seconds are folded into UTC: 01:30+02:00 on 29 March is 23:30 on 28
// March. `format_utc` writes three fraction digits and a trailing Z. A missing offset, an
// impossible date or hour, a bare '.', and trailing text are all refused.
TEST(Clock, FormatsAndParsesInstants) {
  auto t = util::parse_iso("2026-03-29T01:30:00.5+02:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(util::format_utc(*t), "2026-03-28T23:30:00.500Z");
  EXPECT_EQ(util::format_utc(*util::parse_iso("9999-12-31T00:00:00Z")), "9999-12-31T00:00:00.000Z");
  for (const char* bad : {"", "2026-02-30T00:00:00Z", "2026-01-01T00:00:00", "2026-01-01T25:00:00Z",
                          "2026-01-01T00:00:00.Z", "2026-01-01T00:00:00Zjunk"}) {
    EXPECT_FALSE(util::parse_iso(bad)) << bad;
  }
}

// `env` answers only three names. The --listen flag beats QUILLMOOR_LISTEN, giving port 8800. Both
// "--flag value" and "--flag=value" are accepted, the public URL loses its trailing slash, the
// comma-separated origins give two entries, and the data directory is built from HOME.
TEST(Options, FlagsOverrideEnvironment) {
  auto env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "QUILLMOOR_LISTEN") return "0.0.0.0:9000";
    if (name == "QUILLMOOR_ALLOW_ORIGIN") return "http://a.test,http://b.test";
    if (name == "HOME") return "/home/q";
    return std::nullopt;
  };
  const char* argv[] = {"svc", "--listen", "127.0.0.1:8800", "--public-url=https://q.test/"};
  auto r = config::parse_options(4, argv, env);
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->listen_port, 8800);
  EXPECT_EQ(r.options->allow_origins.size(), 2u);
  EXPECT_EQ(r.options->public_url, "https://q.test");
  EXPECT_EQ(r.options->data_dir, "/home/q/.local/share/quillmoor");

  const char* bad[] = {"svc", "--listen", "nowhere"};
  EXPECT_FALSE(config::parse_options(3, bad, env).options);
  const char* unknown[] = {"svc", "--frobnicate", "1"};
  EXPECT_FALSE(config::parse_options(3, unknown, env).options);
}

TEST(Options, CookieAndAppAddressSettingsAreCheckedAtStart) {
  auto env = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  struct Case {
    std::vector<const char*> args;
    const char* error;  // a part of the message; nullptr when the flags are fine
  };
  const Case cases[] = {
      {{"--public-url", "https://api.site.test", "--cookie-domain", "site.test"}, nullptr},
      {{"--public-url", "https://site.test", "--cookie-domain", ".SITE.test"}, nullptr},
      {{"--public-url", "https://api.site.test", "--app-url", "https://app.site.test",
        "--cookie-domain", "site.test", "--cookie-same-site", "None"},
       nullptr},
      {{"--cookie-same-site", "strict"}, nullptr},
      {{"--cookie-same-site", "sometimes"}, "lax, strict or none"},
      {{"--cookie-same-site", "none"}, "needs an https --public-url"},
      {{"--cookie-domain", "site.test"}, "does not cover the service's host '127.0.0.1'"},
      {{"--public-url", "https://notsite.test", "--cookie-domain", "site.test"},
       "does not cover the service's host"},
      {{"--public-url", "https://api.site.test", "--app-url", "https://app.other.test",
        "--cookie-domain", "site.test"},
       "does not cover the web app's host 'app.other.test'"},
      {{"--cookie-domain", "test"}, "two or more labels"},
      {{"--cookie-domain", "10.0.0.1"}, "two or more labels"},
      {{"--cookie-domain", "site.test; Secure"}, "two or more labels"},
      {{"--cookie-domain", "-a.test"}, "two or more labels"},
      {{"--app-url", "app.site.test"}, "http:// or https://"},
      {{"--app-url", "https://user@app.site.test"}, "http:// or https://"},
      {{"--app-url", "https://app.site.test/?x=1"}, "without query"},
  };
  for (const auto& c : cases) {
    // Prepends a program name, because `parse_options` is handed a full argv.
    std::vector<const char*> argv{"svc"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = config::parse_options(static_cast<int>(argv.size()), argv.data(), env);
    const auto label = ::testing::PrintToString(c.args);
    if (!c.error) {
      EXPECT_TRUE(r.options) << label << ": " << r.error;
    } else {
      EXPECT_FALSE(r.options) << label;
      EXPECT_NE(r.error.find(c.error), std::string::npos) << label << ": " << r.error;
    }
  }
  // Trailing slashes on --app-url are stripped. `options` is dereferenced unchecked, so this input
  // must parse.
  const char* argv[] = {"svc", "--app-url", "https://app.site.test//"};
  EXPECT_EQ(config::parse_options(3, argv, env).options->app_url, "https://app.site.test");
}

// A cookie yields its CSRF token only under the issuing key and before expiry. At exactly now + 2h
// it is already refused, so the lifetime excludes its end. Two cookies issued at the same second
// still get different tokens.
TEST(AnonymousSession, OnlyAnUntouchedUnexpiredCookieYieldsItsToken) {
  crypto::init();
  const std::string key(32, 'k');
  const auto now = std::chrono::sys_seconds(std::chrono::seconds(1'800'000'000));
  const auto issued = auth::issue_anonymous_session(key, now, 2h);
  ASSERT_TRUE(auth::is_anonymous_cookie(issued.cookie));
  EXPECT_EQ(auth::anonymous_csrf_token(key, issued.cookie, now + 1h), issued.csrf_token);
  EXPECT_NE(issued.csrf_token, auth::issue_anonymous_session(key, now, 2h).csrf_token);

  // Swaps one part of the cookie for another value.
  auto with_part = [&](std::size_t index, const std::string& value) {
    // Splits on every '.', replaces one part and rejoins. `parts.at` throws if the cookie has too
    // few parts.
    std::vector<std::string> parts;
    std::string rest = issued.cookie;
    for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
      parts.push_back(rest.substr(0, dot));
      rest = rest.substr(dot + 1);
    }
    parts.push_back(rest);
    parts.at(index) = value;
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ".") + p;
    return out;
  };
  struct Case {
    const char* what;
    std::string key;
    std::string cookie;
    std::chrono::sys_seconds at;
  } refused[] = {
      {"expired", key, issued.cookie, now + 2h},
      {"other service key", std::string(32, 'x'), issued.cookie, now},
      {"nonce changed", key, with_part(1, "AAAAAAAAAAAAAAAAAAAAAA"), now},
      {"expiry pushed out", key, with_part(2, "9999999999"), now},
      {"signature changed", key, with_part(3, "forged"), now},
      {"no signature", key, "anon.abc.1900000000", now},
      {"not anonymous", key, "a-stored-session-secret", now},
      {"empty", key, "", now},
  };
  // Each refused case must return nullopt rather than throw.
  for (const auto& c : refused) {
    EXPECT_EQ(auth::anonymous_csrf_token(c.key, c.cookie, c.at), std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace qm
