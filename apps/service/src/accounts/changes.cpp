/*
 * Serves the account changes that need the current password: requesting a new e-mail address,
 * following the mailed link that applies it, setting a new password and deleting the account. One
 * ChangeRoutes object holds the shared services, and the router's handlers own it through a shared
 * pointer. Each signed-in handler resolves the caller and reads the JSON body through a
 * BodyReader. It checks the password against the account, counting failures, then changes rows
 * inside sync::write_account. Mail is queued in that same write, and the mail sender is woken only
 * after the write returns.
 */
#include "accounts/changes.hpp"

#include "accounts/confirmation.hpp"
#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "auth/authenticator.hpp"
#include "auth/limits.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/routes.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/body_reader.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/log/log.hpp"
#include "base/mail/templates.hpp"
#include "sync/clock.hpp"

namespace qm::accounts {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

// How long a requested address change stays confirmable. The same span sets both the stored expiry
// and the expires_at sent back to the client.
constexpr auto kEmailChangeLife = std::chrono::hours(24);

class ChangeRoutes {
 public:
  explicit ChangeRoutes(app::Services& s) : s_(s) {}

  // Counts one hit against key and throws a rate-limited problem carrying the wait once the limit
  // is passed. The allowed count is scaled by the configured factor, so a limit of 5 with a factor
  // of 2 allows 10 hits per window.
  void limit(const std::string& key, const auth::Limit& l) {
    if (auto wait = s_.limiter.hit(key, l.count * s_.options.rate_limit_factor, l.window)) {
      throw http::ProblemError(http::rate_limited(*wait));
    }
  }

  // Checks the account's password, counting failures so that a session
  // left open somewhere cannot be used to guess it.
  bool password_matches(const std::string& user, const std::string& password) {
    const auto key = "password-check:" + user;
    const auto& l = auth::kPasswordCheckFailuresPerAccount;
    // Only looks at the counter here, so correct passwords never use up the allowance. A failure
    // is recorded further down through limit, which counts it and throws once the allowance is
    // spent.
    if (auto wait = s_.limiter.check(key, l.count * s_.options.rate_limit_factor, l.window)) {
      throw http::ProblemError(http::rate_limited(*wait));
    }
    const auto hash = s_.db.read_value<std::optional<std::string>>(
        [&](db::Session& db) { return password_hash_of(db, user); });
    // No stored hash means the signed-in account is gone, so the answer is unauthenticated rather
    // than a wrong password.
    if (!hash) throw http::ProblemError(http::unauthenticated());
    if (crypto::verify_password(password, *hash)) return true;
    limit(key, l);
    return false;
  }

  // A required password field, checked against the account.
  void check_password(http::BodyReader& form, const char* field, const std::string& user) {
    const auto password = text_field(form, field).value_or("");
    // A field that already failed, for instance by having the wrong type, keeps that error and is
    // not checked against the account, so it costs no attempt.
    if (form.failed(field)) return;
    if (password.empty()) {
      form.fail(field, message::kRequired);
    } else if (!password_matches(user, password)) {
      form.fail(field, message::kPasswordWrong);
    }
  }

  http::Response change_email(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto email = check_email(form);
    // Addresses over 320 bytes are refused as invalid, but only when check_email has not already
    // reported the field.
    if (!form.failed("email") && email.size() > 320) form.fail("email", message::kEmailInvalid);
    form.finish();
    check_password(form, "current_password", user);
    form.finish();
    // Limits how often one account can ask for a change mail, keyed by the account id.
    limit("email-change:" + user, auth::kEmailChangePerAccount);
    std::string expires_at;
    sync::write_account(s_.db, user, [&](db::Session& db) {
      const auto account = find_by_id(db, user);
      if (!account) throw http::ProblemError(http::unauthenticated());
      // Comparing normalized forms treats any address that normalizes to the current one as
      // unchanged. The next check catches another account already holding the address.
      if (normalize_email(account->email) == normalize_email(email)) {
        http::fail_field("email", message::kEmailUnchanged);
      }
      if (find_by_email(db, email)) {
        http::fail_field("email", auth::message::kEmailTaken, "email_taken");
      }
      // Stores the pending change and returns the secret for the link; that returned secret is
      // what goes into the mail.
      const auto secret = put_email_change(db, user, email, kEmailChangeLife);
      // The clock is read again here, so this value can differ from the stored expiry by the time
      // the write took.
      expires_at = util::format_utc(
          util::now() + std::chrono::duration_cast<std::chrono::milliseconds>(kEmailChangeLife));
      const auto link = s_.options.public_url + "/api/v1/auth/email/change?token=" + secret;
      // The mail is queued in the same write as the change, so it exists only if the change is
      // committed. The kick after the write then wakes the sender.
      s_.mail.enqueue(db, mail::email_change_mail(email, account->name, link,
                                                  text::from_locale(account->locale)));
    });
    s_.mail.kick();
    log::info("email_change_requested", {{"account", user}});
    return http::json_data(req, json::object{{"pending_email", email}, {"expires_at", expires_at}},
                           bh::status::accepted);
  }

  // The link in the mail to the new address: applies the change once, then
  // sends the browser on to the web app with what happened.
  http::Response confirm_email(http::Request& req) {
    const auto secret = req.query_value("token").value_or("");
    // The outcome is what the web app receives: invalid, expired, email_taken, or 1 once the
    // address has changed. A token that matches nothing leaves it at invalid.
    std::string outcome = "invalid";
    std::optional<std::string> changed_user;
    // This first read only finds out which account to lock; its result is not used for the change
    // itself.
    const auto change = s_.db.read_value<std::optional<EmailChange>>(
        [&](db::Session& db) { return find_email_change(db, secret); });
    if (change) {
      sync::write_account(s_.db, change->user_id, [&](db::Session& db) {
        // Read again under the account's lock: a newer request or another
        // click may have come first.
        const auto current = find_email_change(db, secret);
        const auto account = find_by_id(db, change->user_id);
        if (!current || !account) return;
        // Both sides are formatted UTC timestamps compared as strings. An expired link leaves its
        // row in place for the sweep to remove.
        if (current->expires_at <= util::format_utc(util::now())) {
          outcome = "expired";
          return;
        }
        const auto old = *account;
        try {
          // A savepoint: the address may have been registered meanwhile.
          s_.db.write([&](db::Session& inner) { set_email(inner, old.id, current->new_email); });
        } catch (const db::DatabaseError& e) {
          // Any database error other than a duplicate address is rethrown and fails the whole
          // write. A duplicate ends the pending change, so the link cannot be tried again.
          if (e.kind() != db::DatabaseError::Kind::unique_violation) throw;
          drop_email_change(db, old.id);
          outcome = "email_taken";
          return;
        }
        drop_email_change(db, old.id);
        // The notice goes to the old address, taken from the copy made before the change.
        s_.mail.enqueue(db, mail::email_changed_notice(old.email, old.name, current->new_email,
                                                       text::from_locale(old.locale)));
        outcome = "1";
        changed_user = old.id;
      });
    }
    if (changed_user) {
      s_.mail.kick();
      log::info("email_changed", {{"account", *changed_user}});
    }
    // A 303 redirect lands a clicked link in the web app. no-store and no-referrer keep the URL
    // and its token out of caches and out of the Referer of the next page.
    http::Response res{bh::status::see_other, req.raw.version()};
    res.set(bh::field::location, s_.options.app_url + "/?email_change=" + outcome);
    res.set(bh::field::cache_control, "no-store");
    res.set("Referrer-Policy", "no-referrer");
    res.keep_alive(req.raw.keep_alive());
    res.prepare_payload();
    return res;
  }

  http::Response change_password(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    const auto& caller = s_.auth.caller(req);
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto password = check_new_password(form);
    // current_password is required even when the new password already failed, unless text_field
    // has already reported that field.
    if (!text_field(form, "current_password") && !form.failed("current_password")) {
      form.fail("current_password", message::kRequired);
    }
    form.finish();
    check_password(form, "current_password", user);
    form.finish();
    // The new hash is computed before the write starts, so hashing does not run inside the
    // account's write.
    const auto hash = crypto::hash_password(password);
    // The caller's own session or device token stays; every other one ends.
    const std::string keep_session =
        !caller.bearer_presented && caller.session ? caller.session->id : "";
    // A caller signed in by cookie passes its session id and an empty token id. A bearer caller
    // passes its token id and an empty session id.
    const std::string keep_token =
        caller.bearer_presented && caller.token ? caller.token->token_id : "";
    sync::write_account(s_.db, user, [&](db::Session& db) {
      set_password(db, user, hash);
      auth::delete_user_sessions(db, user, keep_session);
      auth::delete_user_tokens(db, user, keep_token);
    });
    log::info("password_changed", {{"account", user}});
    return http::no_content(req);
  }

  http::Response delete_account(http::Request& req) {
    const auto user = s_.auth.require_user(req);
    const auto body = http::parse_object_body(req);
    http::BodyReader form(body);
    const auto confirmation = text_field(form, "confirmation");
    // The password is checked before the confirmation word, so a wrong password is counted even
    // when the word is also wrong.
    check_password(form, "password", user);
    if (!form.failed("confirmation") && (!confirmation || !confirms_deletion(*confirmation))) {
      form.fail("confirmation", message::kConfirmationWrong);
    }
    form.finish();
    std::int64_t removed = 0;
    sync::write_account(s_.db, user, [&](db::Session& db) {
      const auto account = find_by_id(db, user);
      if (!account) throw http::ProblemError(http::unauthenticated());
      // delete_everything returns the number of rows removed, which is used only in the log line.
      removed = delete_everything(db, user);
      // Mail still waiting for the address would reach someone who asked
      // for everything to go; the farewell is the last one.
      db.execute("DELETE FROM mail_queue WHERE recipient = ?", {account->email});
      // The farewell is queued after the delete, so it is the only mail left for that address.
      s_.mail.enqueue(db, mail::account_deleted_mail(account->email, account->name,
                                                     text::from_locale(account->locale)));
    });
    s_.mail.kick();
    log::info("account_deleted", {{"account", user}, {"rows", std::to_string(removed)}});
    auto res = http::no_content(req);
    // Cookies are cleared only for callers without a bearer header.
    if (!s_.auth.caller(req).bearer_presented) {
      for (const auto& c : s_.auth.cleared_cookies()) res.insert(bh::field::set_cookie, c);
    }
    return res;
  }

 private:
  app::Services& s_;
};

}  // namespace

void register_change_routes(http::Router& router, app::Services& services) {
  // All four handlers share the routes object, and it lives as long as any of them. bind turns a
  // member function into a handler that calls it on that object.
  auto routes = std::make_shared<ChangeRoutes>(services);
  auto bind = [routes](http::Response (ChangeRoutes::*fn)(http::Request&)) {
    return [routes, fn](http::Request& req) { return ((*routes).*fn)(req); };
  };
  using V = bh::verb;
  router.add(V::put, "/api/v1/me/email", bind(&ChangeRoutes::change_email));
  router.add(V::get, "/api/v1/auth/email/change", bind(&ChangeRoutes::confirm_email));
  router.add(V::put, "/api/v1/me/password", bind(&ChangeRoutes::change_password));
  router.add(V::delete_, "/api/v1/me", bind(&ChangeRoutes::delete_account));
}

}  // namespace qm::accounts
