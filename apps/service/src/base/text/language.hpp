#pragma once

#include <string_view>

namespace qm::text {

enum class Language { en, de };

// The first supported language in an Accept-Language header; English otherwise.
Language from_accept_language(std::string_view header);
Language from_locale(std::string_view locale);
const char* locale_of(Language language);

}  // namespace qm::text
