#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/db/database.hpp"

namespace qm::accounts {

struct Account {
  std::string id;
  std::string email;
  std::optional<std::string> name;
  std::optional<std::string> email_verified_at;
  std::optional<std::string> verify_grace_until;
  std::string locale = "en";
  std::string timezone = "UTC";
  std::string theme = "mauve";
  int font_scale = 100;
  std::string role = "user";
  boost::json::object preferences;
  boost::json::object onboarding;
  std::string created_at;
  std::string updated_at;
};

// The record GET /me answers.
boost::json::object to_json(const Account& account);

// How long a new account counts as confirmed before its address is.
inline constexpr int kVerifyGraceDays = 7;

}  // namespace qm::accounts
