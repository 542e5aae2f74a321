#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "accounts/account.hpp"
#include "base/http/problem.hpp"
#include "base/text/language.hpp"

namespace qm::accounts {

// Collects the first message per field, in the request's language.
class FieldCheck {
 public:
  explicit FieldCheck(text::Language language) : language_(language) {}
  void add(const std::string& field, text::Message message);
  bool has(const std::string& field) const { return errors_.count(field) > 0; }
  bool ok() const { return errors_.empty(); }
  // Throws a 422 problem when any field failed.
  void throw_if_failed(std::string code = "validation_failed") const;
  text::Language language() const { return language_; }

 private:
  text::Language language_;
  http::FieldErrors errors_;
};

std::string trim(std::string_view text);
bool looks_like_email(std::string_view email);

// Reads a text member: absent or null gives nullopt; another type fails the field.
std::optional<std::string> text_field(const boost::json::object& body, const std::string& name,
                                      FieldCheck& check);

// Each checks one field the way the forms do and records the message when it fails.
std::string check_email(const boost::json::object& body, FieldCheck& check);
std::string check_new_password(const boost::json::object& body, FieldCheck& check);
std::optional<std::string> check_name(const boost::json::value* value, FieldCheck& check);

bool is_world(std::string_view theme);
bool is_font_scale(std::int64_t scale);

struct Registration {
  std::optional<std::string> name;
  std::string email;
  std::string password;
  std::string locale;
  std::string timezone;
};
Registration check_registration(const boost::json::object& body, text::Language language);

// Stored as JSON text and read on many requests, so both stay small.
inline constexpr std::size_t kPreferencesMaxBytes = 32 * 1024;
inline constexpr std::size_t kOnboardingMaxBytes = 8 * 1024;

// Applies a PATCH /me body to `account`: top-level fields replace, preferences
// merge one level deep (a null value removes its key), onboarding replaces as a
// whole. Throws 422 on any bad field, leaving nothing applied.
void apply_profile_patch(Account& account, const boost::json::object& patch,
                         text::Language language);

}  // namespace qm::accounts
