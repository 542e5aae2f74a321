#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "accounts/account.hpp"
#include "base/http/body_reader.hpp"

namespace qm::accounts {

std::string trim(std::string_view text);
bool looks_like_email(std::string_view email);

// The account forms' field messages (German in accounts/install.cpp).
namespace message {
inline constexpr const char* kRequired = "Please fill in this field.";
inline constexpr const char* kEmailInvalid = "Please enter a valid email address.";
inline constexpr const char* kPasswordTooShort = "Use at least 10 characters.";
inline constexpr const char* kPasswordTooLong = "Use at most 255 characters.";
inline constexpr const char* kPasswordsDiffer = "The passwords do not match.";
inline constexpr const char* kNameTooLong = "Please keep your name under 80 characters.";
inline constexpr const char* kTimezoneUnknown = "Please choose a time zone from the list.";
inline constexpr const char* kTermsRequired = "Please accept the terms to continue.";
inline constexpr const char* kLocaleUnknown = "Please choose English or German.";
inline constexpr const char* kThemeUnknown = "Please choose one of the colour worlds.";
inline constexpr const char* kFontScaleUnknown = "Please choose 90, 100, 110 or 125 percent.";
inline constexpr const char* kWrongType = "This value does not have the expected form.";
inline constexpr const char* kNotChangeable = "This field cannot be changed here.";
inline constexpr const char* kSettingsTooLarge = "These settings are too large to save.";
inline constexpr const char* kPasswordWrong = "The password is not correct.";
inline constexpr const char* kEmailUnchanged = "This is already your email address.";
inline constexpr const char* kConfirmationWrong = "Type DELETE to confirm.";
}  // namespace message

// Reads a text member: absent or null gives nullopt; another type fails the field.
std::optional<std::string> text_field(http::BodyReader& form, const char* name);

// Each checks one field the way the forms do and records the message when it fails.
std::string check_email(http::BodyReader& form);
std::string check_new_password(http::BodyReader& form);
std::optional<std::string> check_name(const boost::json::value* value, http::BodyReader& form);

bool is_world(std::string_view theme);
bool is_font_scale(std::int64_t scale);

struct Registration {
  std::optional<std::string> name;
  std::string email;
  std::string password;
  std::string locale;
  std::string timezone;
};
Registration check_registration(const boost::json::object& body);

// Stored as JSON text and read on many requests, so both stay small.
inline constexpr std::size_t kPreferencesMaxBytes = 32 * 1024;
inline constexpr std::size_t kOnboardingMaxBytes = 8 * 1024;

// Applies a PATCH /me body to `account`: top-level fields replace, preferences
// merge one level deep (a null value removes its key), onboarding replaces as a
// whole. Throws 422 on any bad field, leaving nothing applied.
void apply_profile_patch(Account& account, const boost::json::object& patch);

}  // namespace qm::accounts
