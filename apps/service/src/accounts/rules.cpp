#include "accounts/rules.hpp"

#include "accounts/timezones.hpp"

namespace qm::accounts {

using text::Message;

void FieldCheck::add(const std::string& field, Message message) {
  if (has(field)) return;
  errors_[field] = {text::message(message, language_)};
}

void FieldCheck::throw_if_failed(std::string code) const {
  if (!errors_.empty()) throw http::ProblemError(http::validation_failed(errors_, std::move(code)));
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

bool looks_like_email(std::string_view email) {
  if (email.size() > 254) return false;
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 ||
      email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const auto domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) return false;
  for (const char c : email) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' ||
        c == '\\' || c == '(' || c == ')' || c == '[' || c == ']') {
      return false;
    }
  }
  return domain.find("..") == std::string_view::npos;
}

std::optional<std::string> text_field(const boost::json::object& body, const std::string& name,
                                      FieldCheck& check) {
  const auto* v = body.if_contains(name);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) {
    check.add(name, Message::wrong_type);
    return std::nullopt;
  }
  return std::string(v->as_string());
}

std::string check_email(const boost::json::object& body, FieldCheck& check) {
  auto raw = text_field(body, "email", check);
  const auto email = trim(raw.value_or(""));
  if (check.has("email")) return email;
  if (email.empty()) {
    check.add("email", Message::required);
  } else if (!looks_like_email(email)) {
    check.add("email", Message::email_invalid);
  }
  return email;
}

std::string check_new_password(const boost::json::object& body, FieldCheck& check) {
  auto password = text_field(body, "password", check).value_or("");
  auto confirmation = text_field(body, "password_confirmation", check).value_or("");
  if (!check.has("password")) {
    // Characters, not bytes: the form counts what the person typed.
    std::size_t length = 0;
    for (const char c : password) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
    }
    if (password.empty())
      check.add("password", Message::required);
    else if (length < 10)
      check.add("password", Message::password_too_short);
    else if (length > 255)
      check.add("password", Message::password_too_long);
  }
  if (!check.has("password_confirmation") && confirmation != password) {
    check.add("password_confirmation", Message::passwords_differ);
  }
  return password;
}

std::optional<std::string> check_name(const boost::json::value* value, FieldCheck& check) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    check.add("name", Message::wrong_type);
    return std::nullopt;
  }
  auto name = trim(value->as_string());
  std::size_t length = 0;
  for (const char c : name) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  if (length > 80) check.add("name", Message::name_too_long);
  if (name.empty()) return std::nullopt;
  return name;
}

bool is_world(std::string_view theme) {
  return theme == "mauve" || theme == "forest" || theme == "amber" || theme == "pearl" ||
         theme == "quill";
}

bool is_font_scale(std::int64_t scale) {
  return scale == 90 || scale == 100 || scale == 110 || scale == 125;
}

Registration check_registration(const boost::json::object& body, text::Language language) {
  FieldCheck check(language);
  Registration r;
  r.name = check_name(body.if_contains("name"), check);
  r.email = check_email(body, check);
  r.password = check_new_password(body, check);
  const auto locale = text_field(body, "locale", check);
  if (!check.has("locale")) {
    if (!locale || (*locale != "en" && *locale != "de"))
      check.add("locale", Message::locale_unknown);
    else
      r.locale = *locale;
  }
  const auto zone = text_field(body, "timezone", check);
  if (!check.has("timezone")) {
    if (!zone || !is_known_timezone(*zone))
      check.add("timezone", Message::timezone_unknown);
    else
      r.timezone = *zone;
  }
  const auto* terms = body.if_contains("accept_terms");
  if (!terms || !terms->is_bool() || !terms->as_bool()) {
    check.add("accept_terms", Message::terms_required);
  }
  check.throw_if_failed();
  return r;
}

void apply_profile_patch(Account& account, const boost::json::object& patch,
                         text::Language language) {
  FieldCheck check(language);
  Account next = account;
  for (const auto& [key, value] : patch) {
    const std::string field(key);
    if (field == "name") {
      next.name = check_name(&value, check);
    } else if (field == "locale") {
      if (!value.is_string() || (value.as_string() != "en" && value.as_string() != "de")) {
        check.add(field, Message::locale_unknown);
      } else {
        next.locale = std::string(value.as_string());
      }
    } else if (field == "timezone") {
      if (!value.is_string() || !is_known_timezone(value.as_string())) {
        check.add(field, Message::timezone_unknown);
      } else {
        next.timezone = std::string(value.as_string());
      }
    } else if (field == "theme") {
      if (!value.is_string() || !is_world(value.as_string())) {
        check.add(field, Message::theme_unknown);
      } else {
        next.theme = std::string(value.as_string());
      }
    } else if (field == "font_scale") {
      const auto* n = value.if_int64();
      if (!n || !is_font_scale(*n)) {
        check.add(field, Message::font_scale_unknown);
      } else {
        next.font_scale = static_cast<int>(*n);
      }
    } else if (field == "preferences" || field == "onboarding") {
      if (!value.is_object()) {
        check.add(field, Message::wrong_type);
        continue;
      }
      const bool preferences = field == "preferences";
      auto& target = preferences ? next.preferences : next.onboarding;
      const auto before = boost::json::serialize(target).size();
      if (preferences) {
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
      if (after > cap && after >= before) check.add(field, Message::settings_too_large);
    } else {
      check.add(field, Message::not_changeable);
    }
  }
  check.throw_if_failed();
  account = std::move(next);
}

}  // namespace qm::accounts
