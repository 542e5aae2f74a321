#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "accounts/account.hpp"
#include "base/db/database.hpp"

namespace qm::accounts {

// This domain's SQL. Every statement names the account it works on.
std::optional<Account> find_by_id(db::Session& s, const std::string& id);
std::optional<Account> find_by_email(db::Session& s, const std::string& email);
// Where an account lives, for the writes that only need its day and language.
struct Place {
  std::string locale;
  std::string timezone;
};
std::optional<Place> find_place(db::Session& s, const std::string& id);
std::optional<std::string> password_hash_of(db::Session& s, const std::string& id);

struct NewAccount {
  std::string email;
  std::optional<std::string> name;
  std::string password_hash;
  std::string locale;
  std::string timezone;
};
// Throws db::DatabaseError(unique_violation) when the address is taken.
Account create(db::Session& s, const NewAccount& fields);

// Writes every changeable field of `account` back.
void save_profile(db::Session& s, const Account& account);
void set_password(db::Session& s, const std::string& id, const std::string& password_hash);
void mark_verified(db::Session& s, const std::string& id);

// A change of address waiting for the link sent to the new one.
struct EmailChange {
  std::string user_id;
  std::string new_email;
  std::string expires_at;
};
// Replaces the account's waiting change, if any; answers the link's secret.
std::string put_email_change(db::Session& s, const std::string& id, const std::string& new_email,
                             std::chrono::hours life);
std::optional<EmailChange> find_email_change(db::Session& s, const std::string& secret);
void drop_email_change(db::Session& s, const std::string& id);
// Moves the account to `email`, confirmed. Throws db::DatabaseError
// (unique_violation) when another account holds the address.
void set_email(db::Session& s, const std::string& id, const std::string& email);

// Removes the account and every row that belongs to it, in every table with
// an account column, in this transaction. Answers the rows removed.
std::int64_t delete_everything(db::Session& s, const std::string& id);

// Lower-cased, trimmed address used for uniqueness and look-ups.
std::string normalize_email(std::string_view email);

}  // namespace qm::accounts
