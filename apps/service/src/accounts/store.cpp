/*
 * Holds the SQL for the users and email_changes tables. Reads share kColumns and from_row, which
 * maps those columns by position. Every look-up in users skips rows whose deleted_at is set, and
 * each update of users stamps updated_at with the current UTC time. Addresses are stored both as
 * given and normalized, and matching uses the normalized form. Email-change secrets are kept only
 * as SHA-256 hashes, so find_email_change hashes the secret it is given before looking it up.
 */
#include "accounts/store.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "base/crypto/crypto.hpp"
#include "base/util/clock.hpp"

namespace qm::accounts {
namespace {

// The order matters: from_row reads these by index 0 to 13.
constexpr const char* kColumns =
    "id, email, name, email_verified_at, verify_grace_until, locale, timezone, theme, "
    "font_scale, role, preferences, onboarding, created_at, updated_at";

// Malformed text or a non-object value becomes an empty object instead of an error, so one bad
// stored column does not fail the whole read.
boost::json::object parse_object(const std::string& text) {
  boost::system::error_code ec;
  auto v = boost::json::parse(text, ec);
  if (ec || !v.is_object()) return {};
  return std::move(v.as_object());
}

Account from_row(const db::Row& r) {
  Account a;
  a.id = r.text(0);
  a.email = r.text(1);
  a.name = r.optional_text(2);
  a.email_verified_at = r.optional_text(3);
  a.verify_grace_until = r.optional_text(4);
  a.locale = r.text(5);
  a.timezone = r.text(6);
  a.theme = r.text(7);
  a.font_scale = static_cast<int>(r.integer(8));
  a.role = r.text(9);
  a.preferences = parse_object(r.text(10));
  a.onboarding = parse_object(r.text(11));
  a.created_at = r.text(12);
  a.updated_at = r.text(13);
  return a;
}

}  // namespace

// Only whether the address is verified is sent, not the verification stamp. Absent optionals
// become JSON null.
boost::json::object to_json(const Account& a) {
  auto opt = [](const std::optional<std::string>& v) -> boost::json::value {
    return v ? boost::json::value(*v) : boost::json::value(nullptr);
  };
  return {
      {"id", a.id},
      {"email", a.email},
      {"name", opt(a.name)},
      {"email_verified", a.email_verified_at.has_value()},
      {"verify_grace_until", opt(a.verify_grace_until)},
      {"locale", a.locale},
      {"timezone", a.timezone},
      {"theme", a.theme},
      {"font_scale", a.font_scale},
      {"role", a.role},
      {"preferences", a.preferences},
      {"onboarding", a.onboarding},
      {"created_at", a.created_at},
      {"updated_at", a.updated_at},
  };
}

std::string normalize_email(std::string_view email) {
  std::string out(email);
  out.erase(0, out.find_first_not_of(" \t\r\n"));
  out.erase(out.find_last_not_of(" \t\r\n") + 1);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Account> find_by_id(db::Session& s, const std::string& id) {
  auto row = s.query_one(
      std::string("SELECT ") + kColumns + " FROM users WHERE id = ? AND deleted_at IS NULL", {id});
  if (!row) return std::nullopt;
  return from_row(*row);
}

std::optional<Place> find_place(db::Session& s, const std::string& id) {
  auto row =
      s.query_one("SELECT locale, timezone FROM users WHERE id = ? AND deleted_at IS NULL", {id});
  if (!row) return std::nullopt;
  return Place{row->text(0), row->text(1)};
}

// The argument is normalized first, so case and surrounding whitespace do not affect the match.
std::optional<Account> find_by_email(db::Session& s, const std::string& email) {
  auto row = s.query_one(std::string("SELECT ") + kColumns +
                             " FROM users WHERE email_normalized = ? AND deleted_at IS NULL",
                         {normalize_email(email)});
  if (!row) return std::nullopt;
  return from_row(*row);
}

std::optional<std::string> password_hash_of(db::Session& s, const std::string& id) {
  auto row =
      s.query_one("SELECT password_hash FROM users WHERE id = ? AND deleted_at IS NULL", {id});
  if (!row) return std::nullopt;
  return row->text(0);
}

// Inserts the row and reads it back, so the returned Account carries the table defaults for the
// columns not inserted here (theme, font_scale, role and the JSON columns). verify_grace_until is
// set kVerifyGraceDays after now, and email_verified_at stays unset.
Account create(db::Session& s, const NewAccount& f) {
  const auto now = util::now();
  const auto stamp = util::format_utc(now);
  const auto grace = util::format_utc(now + std::chrono::days{kVerifyGraceDays});
  const auto id = crypto::new_uuid_v7();
  s.execute(
      "INSERT INTO users (id, email, email_normalized, password_hash, name, verify_grace_until, "
      "locale, timezone, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, f.email, normalize_email(f.email), f.password_hash,
       f.name ? db::Value(*f.name) : db::Value(nullptr), grace, f.locale, f.timezone, stamp,
       stamp});
  // Dereferenced without a check, because the row was inserted in this same session just above.
  return *find_by_id(s, id);
}

// Serializes preferences and onboarding to JSON text. The size caps are checked in
// apply_profile_patch, not here.
void save_profile(db::Session& s, const Account& a) {
  s.execute(
      "UPDATE users SET name = ?, locale = ?, timezone = ?, theme = ?, font_scale = ?, "
      "preferences = ?, onboarding = ?, updated_at = ? WHERE id = ?",
      {a.name ? db::Value(*a.name) : db::Value(nullptr), a.locale, a.timezone, a.theme,
       std::int64_t{a.font_scale}, boost::json::serialize(a.preferences),
       boost::json::serialize(a.onboarding), util::format_utc(util::now()), a.id});
}

void set_password(db::Session& s, const std::string& id, const std::string& password_hash) {
  s.execute("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?",
            {password_hash, util::format_utc(util::now()), id});
}

// COALESCE keeps the first verification time, so a repeated call only moves updated_at.
void mark_verified(db::Session& s, const std::string& id) {
  const auto stamp = util::format_utc(util::now());
  s.execute(
      "UPDATE users SET email_verified_at = COALESCE(email_verified_at, ?), updated_at = ? WHERE "
      "id = ?",
      {stamp, stamp, id});
}

// The upsert on user_id keeps at most one waiting change per account. A new request replaces the
// address, hash and expiry, so the previous link's hash no longer matches. Only the hash is
// stored, and the plain secret is returned once for the link. life is converted to milliseconds to
// be added to now.
std::string put_email_change(db::Session& s, const std::string& id, const std::string& new_email,
                             std::chrono::hours life) {
  const auto secret = crypto::random_token();
  const auto now = util::now();
  s.execute(
      "INSERT INTO email_changes (user_id, new_email, token_hash, expires_at, created_at) "
      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET new_email = excluded.new_email, "
      "token_hash = excluded.token_hash, expires_at = excluded.expires_at, "
      "created_at = excluded.created_at",
      {id, new_email, crypto::sha256_hex(secret),
       util::format_utc(now + std::chrono::duration_cast<std::chrono::milliseconds>(life)),
       util::format_utc(now)});
  return secret;
}

// The expiry is returned, not checked, here.
std::optional<EmailChange> find_email_change(db::Session& s, const std::string& secret) {
  auto row =
      s.query_one("SELECT user_id, new_email, expires_at FROM email_changes WHERE token_hash = ?",
                  {crypto::sha256_hex(secret)});
  if (!row) return std::nullopt;
  return EmailChange{row->text(0), row->text(1), row->text(2)};
}

void drop_email_change(db::Session& s, const std::string& id) {
  s.execute("DELETE FROM email_changes WHERE user_id = ?", {id});
}

// The new address is marked verified with the same stamp as updated_at.
void set_email(db::Session& s, const std::string& id, const std::string& email) {
  const auto stamp = util::format_utc(util::now());
  s.execute(
      "UPDATE users SET email = ?, email_normalized = ?, email_verified_at = ?, updated_at = ? "
      "WHERE id = ?",
      {email, normalize_email(email), stamp, stamp, id});
}

// Deletes from every other table that has a user_id column first, and then deletes the users row
// by id. The result sums the rows removed everywhere; for example, 3 event rows and the user row
// give 4.
std::int64_t delete_everything(db::Session& s, const std::string& id) {
  // Every table that names an account, as the schema stands: a table a
  // later step adds is covered without a line here.
  std::int64_t removed = 0;
  for (const auto& table : s.tables()) {
    if (table.name == "users" || !table.has("user_id")) continue;
    removed += s.execute("DELETE FROM " + table.name + " WHERE user_id = ?", {id});
  }
  return removed + s.execute("DELETE FROM users WHERE id = ?", {id});
}

}  // namespace qm::accounts
