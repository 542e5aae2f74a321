/*
 * Serves the sign-in, registration, device-token, sign-out, password-reset and mail-confirmation
 * endpoints for browsers and the desktop program. Each handler parses and validates its body,
 * applies rate limits through the shared RateLimiter, then does its database work in one write
 * transaction via the store functions. Mail is queued inside that transaction and sent only after
 * it commits, through mail.kick. A single AuthRoutes object holds the shared services, and
 * register_routes binds its handlers to paths.
 */
#include "auth/routes.hpp"

#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "auth/limits.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/body_reader.hpp"
#include "base/http/cookies.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"
#include "base/mail/templates.hpp"

namespace qm::auth {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// Each cookie becomes its own Set-Cookie header.
void add_cookies(http::Response& res, const std::vector<std::string>& cookies) {
  for (const auto& c : cookies) res.insert(bh::field::set_cookie, c);
}

class AuthRoutes {
 public:
  explicit AuthRoutes(app::Services& s) : s_(s) {}

  // Records an attempt and refuses the request with the wait once the window is full;
  // rate_limit_factor scales every limit's count, e.g. a count of 5 with factor 2 allows 10.
  void limit(const std::string& key, const Limit& l) {
    if (auto wait = s_.limiter.hit(key, l.count * s_.options.rate_limit_factor, l.window)) {
      throw http::ProblemError(http::rate_limited(*wait));
    }
  }
  // Like limit but records nothing, for limits that count only failures.
  void limit_check(const std::string& key, const Limit& l) {
    if (auto wait = s_.limiter.check(key, l.count * s_.options.rate_limit_factor, l.window)) {
      throw http::ProblemError(http::rate_limited(*wait));
    }
  }

  // Checks a password against the account, spending the same time whether or
  // not the address exists.
  std::optional<accounts::Account> check_credentials(const std::string& email,
                                                     const std::string& password) {
    // Built once per process; verifying against it when the address is unknown keeps the password
    // check's cost the same as for a real account.
    static const std::string dummy_hash = crypto::hash_password("not a password of anybody");
    std::optional<accounts::Account> account;
    std::optional<std::string> hash;
    s_.db.read([&](db::Session& db) {
      account = accounts::find_by_email(db, email);
      if (account) hash = accounts::password_hash_of(db, account->id);
    });
    // The password is always verified, even with no account, before the answer is chosen.
    const bool ok = crypto::verify_password(password, hash.value_or(dummy_hash));
    if (!account || !hash || !ok) return std::nullopt;
    return account;
  }

  // The shared part of both sign-in modes: limits, validation, credentials.
  accounts::Account sign_in(http::Request& req, http::BodyReader& form) {
    const auto email = accounts::check_email(form);
    const auto password = accounts::text_field(form, "password").value_or("");
    if (!form.failed("password") && password.empty()) {
      form.fail("password", accounts::message::kRequired);
    }
    form.finish();
    // Failures count per address and client together: a stranger guessing at
    // someone's address locks out only the stranger, never the owner.
    const auto address_key =
        "signin:" + accounts::normalize_email(email) + "|" + req.client_address;
    // Every attempt from a client counts here, successful or not, before the credentials are
    // looked at.
    limit("signin-client:" + req.client_address, kSignInPerClient);
    // The address-and-client limit is only checked here, and is recorded below only when the
    // credentials are wrong.
    limit_check(address_key, kSignInFailuresPerAddressAndClient);
    auto account = check_credentials(email, password);
    if (!account) {
      limit(address_key, kSignInFailuresPerAddressAndClient);
      log::info("sign_in_failed", {{"client", req.client_address}});
      // The wrong-credential answer names neither field, so it does not tell whether the address
      // exists.
      form.fail("email", message::kCredentialsWrong);
      form.finish();
    }
    // A successful sign-in wipes that address-and-client failure count.
    s_.limiter.clear(address_key);
    return *account;
  }

  // Queues the confirmation mail inside the caller's transaction.
  void queue_confirmation(db::Session& db, const accounts::Account& account) {
    // The token is stored hashed, so only the mailed link carries it.
    const auto token = create_email_token(db, account.id, "verify", kConfirmLinkLife);
    // The link confirms at the service, which then sends the browser on to the web app.
    const auto link = s_.options.public_url + "/api/v1/auth/email/verify?token=" + token;
    s_.mail.enqueue(db, mail::confirmation_mail(account.email, account.name, link,
                                                text::from_locale(account.locale)));
  }

  http::Response csrf_cookie(http::Request& req) {
    const auto& caller = s_.auth.caller(req);
    auto res = http::no_content(req);
    // A fresh token is stored only for a stored session reached through cookies; bearer callers
    // and callers whose cookies are ignored fall through to the anonymous pair.
    if (caller.session && caller.session->stored && !caller.cookies_ignored &&
        !caller.bearer_presented) {
      // Same session, new token: the page lost its cookie or was told it is stale.
      const auto csrf_token = crypto::random_token();
      const auto& id = caller.session->id;
      s_.db.write([&](db::Session& db) {
        db.execute("UPDATE sessions SET csrf_hash = ? WHERE id = ?",
                   {crypto::sha256_hex(csrf_token), id});
      });
      http::CookieOptions o;
      // Readable by page script so it can send the token back.
      o.http_only = false;
      // Without max_age the cookie is a browser-session cookie; a remembered session's cookie
      // lasts as long as the session itself.
      if (caller.session->remember) {
        o.max_age =
            std::chrono::duration_cast<std::chrono::seconds>(kRememberedSessionLife).count();
      }
      res.insert(bh::field::set_cookie,
                 http::set_cookie(kCsrfCookie, csrf_token, s_.auth.cookie_scope(), o));
      return res;
    }
    // Not signed in: a signed cookie pair, nothing stored.
    add_cookies(res, s_.auth.anonymous_cookies());
    return res;
  }

  // Ends the session a sign-in replaces, so a session planted before cannot ride along.
  static void retire(db::Session& db, const SessionRecord& session) {
    // Signed pre-sign-in sessions have no row to delete.
    if (session.stored) delete_session(db, session.id);
  }

  http::Response login(http::Request& req) {
    // Requires a session before the body is read, so login keeps the session's CSRF rule.
    const auto& current = s_.auth.require_session(req);
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto account = sign_in(req, form);
    const auto* remember_value = body.if_contains("remember");
    // Only a JSON true turns remember on; a missing field, a string or a number leave it off.
    const bool remember = remember_value && remember_value->is_bool() && remember_value->as_bool();
    // Retiring the old session and creating the new one share one transaction, so either both
    // happen or neither does.
    const auto fresh = s_.db.write_value<NewSession>([&](db::Session& db) {
      retire(db, current);
      return create_session(db, account.id, remember);
    });
    auto res = http::json_data(req, accounts::to_json(account));
    add_cookies(res, s_.auth.session_cookies(fresh));
    return res;
  }

  // In cookie mode registering signs the person in, under the session's CSRF
  // rule. Without any session cookie (the desktop program, which signs in with
  // a device token afterwards) it only creates the account.
  http::Response register_account(http::Request& req) {
    const bool cookie_mode = Authenticator::has_cookie_session(s_.auth.caller(req));
    // The pointer stays null outside cookie mode, and only a non-null pointer leads to a session
    // being created.
    const auto* current = cookie_mode ? &s_.auth.require_session(req) : nullptr;
    const auto body = http::parse_object_body(req);
    const auto fields = accounts::check_registration(body);
    // The limit comes after validation, so a rejected body does not count against the client.
    limit("register-client:" + req.client_address, kRegisterPerClient);
    // Hashing runs before the transaction opens, so the slow step does not hold it open.
    const auto hash = crypto::hash_password(fields.password);
    std::optional<accounts::Account> account;
    NewSession fresh;
    try {
      s_.db.write([&](db::Session& db) {
        account =
            accounts::create(db, {fields.email, fields.name, hash, fields.locale, fields.timezone});
        queue_confirmation(db, *account);
        if (current) {
          retire(db, *current);
          // A session made by registering is always a remembered one.
          fresh = create_session(db, account->id, true);
        }
      });
    } catch (const db::DatabaseError& e) {
      // Only a unique violation, the address already being taken, becomes a field error on email;
      // every other database error is rethrown.
      if (e.kind() != db::DatabaseError::Kind::unique_violation) throw;
      http::BodyReader taken(body);
      taken.fail("email", message::kEmailTaken);
      taken.finish("email_taken");
    }
    // Sent after commit, so the queued confirmation mail is visible to the sender.
    s_.mail.kick();
    log::info("account_created", {{"account", account->id}});
    auto res = http::json_data(req, accounts::to_json(*account), bh::status::created);
    if (current) add_cookies(res, s_.auth.session_cookies(fresh));
    return res;
  }

  http::Response create_token(http::Request& req) {
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    auto device = accounts::trim(accounts::text_field(form, "device_name").value_or(""));
    // The device name is checked before sign_in, so its error is reported with the other fields;
    // size counts bytes, not characters.
    if (!form.failed("device_name") && (device.empty() || device.size() > 255)) {
      form.fail("device_name", message::kDeviceNameInvalid);
    }
    const auto account = sign_in(req, form);
    const auto token = s_.db.write_value<std::string>(
        [&](db::Session& db) { return create_api_token(db, account.id, device); });
    return http::json_data(req, json::object{{"token", token}, {"name", device}},
                           bh::status::created);
  }

  http::Response revoke_token(http::Request& req) {
    const auto& caller = s_.auth.caller(req);
    // Only the bearer token presented with this request can be revoked here.
    if (!caller.bearer_presented || !caller.token)
      throw http::ProblemError(http::unauthenticated());
    s_.db.write([&](db::Session& db) { delete_api_token(db, caller.token->token_id); });
    return http::no_content(req);
  }

  http::Response logout(http::Request& req) {
    const auto& caller = s_.auth.caller(req);
    // Any session is deleted, but cookies are cleared only when the caller used them.
    if (caller.session) {
      const auto id = caller.session->id;
      s_.db.write([&](db::Session& db) { delete_session(db, id); });
    }
    auto res = http::no_content(req);
    if (!caller.cookies_ignored && !caller.bearer_presented) {
      add_cookies(res, s_.auth.cleared_cookies());
    }
    return res;
  }

  http::Response logout_everywhere(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    s_.db.write([&](db::Session& db) {
      // Both deletes use the default keep, so every session and device token of the account goes,
      // the current one included.
      delete_user_sessions(db, user);
      delete_user_tokens(db, user);
    });
    log::info("signed_out_everywhere", {{"account", user}});
    auto res = http::no_content(req);
    // Cookie callers also get cleared cookies, because their own session was just deleted.
    if (!s_.auth.caller(req).bearer_presented) add_cookies(res, s_.auth.cleared_cookies());
    return res;
  }

  http::Response forgot_password(http::Request& req) {
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto email = accounts::check_email(form);
    form.finish();
    // Both limits are recorded whether or not the address has an account, so their refusals tell
    // nothing about it.
    limit("forgot-client:" + req.client_address, kForgotPerClient);
    limit("forgot:" + accounts::normalize_email(email), kForgotPerAddress);
    bool queued = false;
    s_.db.write([&](db::Session& db) {
      const auto account = accounts::find_by_email(db, email);
      if (!account) return;
      const auto token = create_email_token(db, account->id, "reset", kResetLinkLife);
      // The link carries the stored form of the address, percent-encoded, and goes out both as a
      // web link and as a desktop-scheme link.
      const auto query = "token=" + token + "&email=" + http::percent_encode(account->email);
      s_.mail.enqueue(db, mail::reset_mail(account->email, account->name,
                                           s_.options.app_url + "/reset-password?" + query,
                                           s_.options.desktop_scheme + "://reset-password?" + query,
                                           text::from_locale(account->locale)));
      queued = true;
    });
    // Kicked only when a mail was actually queued.
    if (queued) s_.mail.kick();
    // The same answer whether or not the address has an account.
    return http::json_data(req, json::object{{"status", "sent"}});
  }

  http::Response reset_password(http::Request& req) {
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto token = accounts::text_field(form, "token").value_or("");
    if (!form.failed("token") && token.empty()) form.fail("token", message::kResetLinkInvalid);
    const auto email = accounts::check_email(form);
    const auto password = accounts::check_new_password(form);
    form.finish();
    // The limit comes after validation, so a malformed form is not counted.
    limit("reset-client:" + req.client_address, kResetPerClient);
    const auto hash = crypto::hash_password(password);
    bool done = false;
    std::string user;
    s_.db.write([&](db::Session& db) {
      const auto found = find_email_token(db, token, "reset");
      const auto account = accounts::find_by_email(db, email);
      // The token must be valid, the address must exist and the token must belong to that
      // address's account; any mismatch changes nothing and gets the same answer as a bad link.
      if (found.state != EmailTokenLookup::State::valid || !account ||
          account->id != found.user_id) {
        return;
      }
      user = account->id;
      accounts::set_password(db, user, hash);
      // Marks every unused reset link of the account as used, so older mails stop working too.
      use_email_tokens(db, user, "reset");
      // A new password ends every session and device token of the account.
      delete_user_sessions(db, user);
      // With the default keep of an empty id, "id <> ''" matches every row, so no session or token
      // survives.
      delete_user_tokens(db, user);
      done = true;
    });
    if (!done) {
      form.fail("token", message::kResetLinkInvalid);
      form.finish();
    }
    log::info("password_reset", {{"account", user}});
    return http::json_data(req, json::object{{"status", "reset"}});
  }

  http::Response send_verification(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    auto account = s_.db.read_value<std::optional<accounts::Account>>(
        [&](db::Session& db) { return accounts::find_by_id(db, user); });
    // A user id with no account left is treated as not signed in.
    if (!account) throw http::ProblemError(http::unauthenticated());
    if (account->email_verified_at) {
      throw http::ProblemError(
          {409, "email_already_verified", "Already confirmed", "", {}, std::nullopt});
    }
    // The limits are applied in order, so a request refused by the minute limit is not counted
    // against the hour limit.
    limit("verify-mail-minute:" + user, kVerifyMailPerMinute);
    limit("verify-mail-hour:" + user, kVerifyMailPerHour);
    s_.db.write([&](db::Session& db) { queue_confirmation(db, *account); });
    s_.mail.kick();
    return http::json_data(req, json::object{{"status", "sent"}}, bh::status::accepted);
  }

  http::Response verify_link(http::Request& req) {
    const auto token = req.query_value("token").value_or("");
    // Outcome stays "invalid" for an unknown token.
    std::string outcome = "invalid";
    s_.db.write([&](db::Session& db) {
      const auto found = find_email_token(db, token, "verify");
      using State = EmailTokenLookup::State;
      if (found.state == State::valid) {
        accounts::mark_verified(db, found.user_id);
        use_email_tokens(db, found.user_id, "verify");
        outcome = "1";
      } else if (found.state == State::expired) {
        outcome = "expired";
      } else if (found.state == State::used) {
        // A second click on a link that already worked confirms nothing new.
        auto account = accounts::find_by_id(db, found.user_id);
        // A used link reads "1" only while the account is still confirmed.
        outcome = account && account->email_verified_at ? "1" : "invalid";
      }
    });
    // 303 sends the browser on to the web app with a GET, whatever the outcome.
    http::Response res{bh::status::see_other, req.raw.version()};
    res.set(bh::field::location, s_.options.app_url + "/?verified=" + outcome);
    // Keeps the token-bearing URL out of caches and out of the Referer sent to the app.
    res.set(bh::field::cache_control, "no-store");
    res.set("Referrer-Policy", "no-referrer");
    res.keep_alive(req.raw.keep_alive());
    res.prepare_payload();
    return res;
  }

 private:
  app::Services& s_;
};

}  // namespace

void register_routes(http::Router& router, app::Services& services) {
  // Shared ownership keeps the handler object alive for as long as any bound route lambda exists.
  auto routes = std::make_shared<AuthRoutes>(services);
  // Turns a member function pointer into a plain request handler that calls it on the shared
  // object.
  auto bind = [routes](http::Response (AuthRoutes::*fn)(http::Request&)) {
    return [routes, fn](http::Request& req) { return ((*routes).*fn)(req); };
  };
  using V = bh::verb;
  router.add(V::get, "/sanctum/csrf-cookie", bind(&AuthRoutes::csrf_cookie));
  router.add(V::post, "/api/v1/auth/login", bind(&AuthRoutes::login));
  router.add(V::post, "/api/v1/auth/register", bind(&AuthRoutes::register_account));
  router.add(V::post, "/api/v1/auth/token", bind(&AuthRoutes::create_token));
  router.add(V::delete_, "/api/v1/auth/token", bind(&AuthRoutes::revoke_token));
  router.add(V::post, "/api/v1/auth/logout", bind(&AuthRoutes::logout));
  router.add(V::post, "/api/v1/auth/logout-everywhere", bind(&AuthRoutes::logout_everywhere));
  router.add(V::post, "/api/v1/auth/forgot-password", bind(&AuthRoutes::forgot_password));
  router.add(V::post, "/api/v1/auth/reset-password", bind(&AuthRoutes::reset_password));
  router.add(V::post, "/api/v1/auth/email/verification-notification",
             bind(&AuthRoutes::send_verification));
  router.add(V::get, "/api/v1/auth/email/verify", bind(&AuthRoutes::verify_link));
}

}  // namespace qm::auth
