#pragma once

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

// Lower-cased, trimmed address used for uniqueness and look-ups.
std::string normalize_email(std::string_view email);

}  // namespace qm::accounts
