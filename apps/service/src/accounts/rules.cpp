/*
 * Validates account form fields and profile patches against one http::BodyReader, which collects a
 * message per failed field instead of stopping at the first. The check_* helpers ask failed(name)
 * before adding a message, so a type error recorded by text_field is not followed by a second
 * message for the same field. check_registration runs every field check and then calls finish
 * once. apply_profile_patch edits a copy of the account and moves it into place only after finish,
 * so a rejected patch changes nothing.
 */
#include "accounts/rules.hpp"

#include "accounts/timezones.hpp"

namespace qm::accounts {

// Strips only space, tab, CR and LF from both ends, and an empty or all-whitespace input gives "".
// Example: "  a b \n" gives first=2 and last=4, so the result is substr(2, 3) = "a b".
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

bool looks_like_email(std::string_view email) {
  // The 254 limit counts bytes, not characters.
  if (email.size() > 254) return false;
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 ||
      email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const auto domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) return false;
  // Bytes of 0x80 and above pass, so UTF-8 letters are allowed anywhere.
  for (const char c : email) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' ||
        c == '\\' || c == '(' || c == ')' || c == '[' || c == ']') {
      return false;
    }
  }
  return domain.find("..") == std::string_view::npos;
}

std::optional<std::string> text_field(http::BodyReader& form, const char* name) {
  const auto* v = form.member(name);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) {
    form.fail(name, message::kWrongType);
    return std::nullopt;
  }
  return std::string(v->as_string());
}

// An absent or null email becomes "" and fails as required. A wrong type has already failed inside
// text_field and is returned without a second message. The trimmed address is both checked and
// returned.
std::string check_email(http::BodyReader& form) {
  auto raw = text_field(form, "email");
  const auto email = trim(raw.value_or(""));
  if (form.failed("email")) return email;
  if (email.empty()) {
    form.fail("email", message::kRequired);
  } else if (!looks_like_email(email)) {
    form.fail("email", message::kEmailInvalid);
  }
  return email;
}

// The password is not trimmed. The confirmation is compared even when the password itself failed,
// so both fields can carry a message. An absent confirmation counts as "" and matches only an
// absent or empty password.
std::string check_new_password(http::BodyReader& form) {
  auto password = text_field(form, "password").value_or("");
  auto confirmation = text_field(form, "password_confirmation").value_or("");
  if (!form.failed("password")) {
    // Characters, not bytes: the form counts what the person typed.
    const auto length = http::characters(password);
    // Empty is tested first, so an empty password reports required rather than too short.
    if (password.empty())
      form.fail("password", message::kRequired);
    else if (length < 10)
      form.fail("password", message::kPasswordTooShort);
    else if (length > 255)
      form.fail("password", message::kPasswordTooLong);
  }
  if (!form.failed("password_confirmation") && confirmation != password) {
    form.fail("password_confirmation", message::kPasswordsDiffer);
  }
  return password;
}

// Absent, null or whitespace-only names give nullopt, which clears the name when used in a patch.
// The 80-character limit is applied after trimming. An over-long name is still returned, and its
// failure is left for finish.
std::optional<std::string> check_name(const boost::json::value* value, http::BodyReader& form) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    form.fail("name", message::kWrongType);
    return std::nullopt;
  }
  auto name = trim(value->as_string());
  if (http::characters(name) > 80) form.fail("name", message::kNameTooLong);
  if (name.empty()) return std::nullopt;
  return name;
}

bool is_world(std::string_view theme) {
  return theme == "mauve" || theme == "forest" || theme == "amber" || theme == "pearl" ||
         theme == "quill";
}

// kFontScaleUnknown names these same four values, so the message and this list change together.
bool is_font_scale(std::int64_t scale) {
  return scale == 90 || scale == 100 || scale == 110 || scale == 125;
}

// Locale and timezone are required here, unlike in a patch, so an absent value fails with the
// unknown message.
Registration check_registration(const boost::json::object& body) {
  http::BodyReader check(body);
  Registration r;
  r.name = check_name(body.if_contains("name"), check);
  r.email = check_email(check);
  r.password = check_new_password(check);
  const auto locale = text_field(check, "locale");
  if (!check.failed("locale")) {
    if (!locale || (*locale != "en" && *locale != "de"))
      check.fail("locale", message::kLocaleUnknown);
    else
      r.locale = *locale;
  }
  const auto zone = text_field(check, "timezone");
  if (!check.failed("timezone")) {
    if (!zone || !is_known_timezone(*zone))
      check.fail("timezone", message::kTimezoneUnknown);
    else
      r.timezone = *zone;
  }
  // Only the JSON boolean true is accepted; a string "true" or the number 1 fails.
  const auto* terms = body.if_contains("accept_terms");
  if (!terms || !terms->is_bool() || !terms->as_bool()) {
    check.fail("accept_terms", message::kTermsRequired);
  }
  check.finish();
  return r;
}

void apply_profile_patch(Account& account, const boost::json::object& patch) {
  http::BodyReader check(patch);
  Account next = account;
  for (const auto& [key, value] : patch) {
    // Any key other than the ones tested below fails with kNotChangeable, so fields such as email
    // or role cannot be set this way.
    const std::string field(key);
    if (field == "name") {
      next.name = check_name(&value, check);
    } else if (field == "locale") {
      if (!value.is_string() || (value.as_string() != "en" && value.as_string() != "de")) {
        check.fail(field, message::kLocaleUnknown);
      } else {
        next.locale = std::string(value.as_string());
      }
    } else if (field == "timezone") {
      if (!value.is_string() || !is_known_timezone(value.as_string())) {
        check.fail(field, message::kTimezoneUnknown);
      } else {
        next.timezone = std::string(value.as_string());
      }
    } else if (field == "theme") {
      if (!value.is_string() || !is_world(value.as_string())) {
        check.fail(field, message::kThemeUnknown);
      } else {
        next.theme = std::string(value.as_string());
      }
    } else if (field == "font_scale") {
      // if_int64 accepts only an integer held as int64, so 100.0 or "100" fails.
      const auto* n = value.if_int64();
      if (!n || !is_font_scale(*n)) {
        check.fail(field, message::kFontScaleUnknown);
      } else {
        next.font_scale = static_cast<int>(*n);
      }
    } else if (field == "preferences" || field == "onboarding") {
      if (!value.is_object()) {
        check.fail(field, message::kWrongType);
        continue;
      }
      const bool preferences = field == "preferences";
      auto& target = preferences ? next.preferences : next.onboarding;
      // The stored value's serialized size, compared with the result's size below.
      const auto before = boost::json::serialize(target).size();
      if (preferences) {
        // A one-level merge. Example: stored {"a":1,"b":2} patched with {"b":null,"c":3} gives
        // {"a":1,"c":3}; a nested object value replaces the old one whole.
        for (const auto& [pkey, pvalue] : value.as_object()) {
          if (pvalue.is_null())
            target.erase(pkey);
          else
            target[pkey] = pvalue;
        }
      } else {
        target = value.as_object();
      }
      // A record stored before the limit may still shrink below it.
      const auto after = boost::json::serialize(target).size();
      const auto cap = preferences ? kPreferencesMaxBytes : kOnboardingMaxBytes;
      // Fails only when the result is over the cap and no smaller than before. With the 32768-byte
      // preferences cap, a stored 40000-byte record trimmed to 36000 is accepted, while one that
      // stays at 40000 or grows is refused.
      if (after > cap && after >= before) check.fail(field, message::kSettingsTooLarge);
    } else {
      check.fail(field, message::kNotChangeable);
    }
  }
  check.finish();
  // Reached after finish, so the account is replaced whole or not at all.
  account = std::move(next);
}

}  // namespace qm::accounts
