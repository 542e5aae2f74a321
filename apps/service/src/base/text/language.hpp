#pragma once

#include <string_view>

namespace qm::text {

enum class Language { en, de };

// The first supported language in an Accept-Language header; English otherwise.
Language from_accept_language(std::string_view header);
Language from_locale(std::string_view locale);
const char* locale_of(Language language);

// Messages the service shows next to form fields, in both interface languages.
enum class Message {
  required,
  email_invalid,
  password_too_short,
  password_too_long,
  passwords_differ,
  name_too_long,
  timezone_unknown,
  terms_required,
  email_taken,
  credentials_wrong,
  reset_link_invalid,
  locale_unknown,
  theme_unknown,
  font_scale_unknown,
  wrong_type,
  not_changeable,
  device_name_invalid,
  settings_too_large,
};

const char* message(Message id, Language language);

}  // namespace qm::text
