/*
 * Maps locale strings and Accept-Language headers to the two supported languages, with English
 * wherever nothing German is found first.
 */
#include "base/text/language.hpp"

#include <cctype>
#include <string>

namespace qm::text {

// Only the first two letters count, case-insensitively, and only when followed by nothing, '-' or
// '_': "de", "DE", "de-AT", "de_CH" give German, "deu" gives English.
Language from_locale(std::string_view locale) {
  if (locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'd' &&
      std::tolower(static_cast<unsigned char>(locale[1])) == 'e' &&
      (locale.size() == 2 || locale[2] == '-' || locale[2] == '_')) {
    return Language::de;
  }
  return Language::en;
}

Language from_accept_language(std::string_view header) {
  // Entries in the order sent; quality values are honoured only as "q=0 means no".
  while (!header.empty()) {
    const auto comma = header.find(',');
    auto entry = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    const auto semi = entry.find(';');
    const auto tag = entry.substr(0, semi);
    // An entry with "q=0" but not "q=0." is skipped: "de;q=0" is passed over, "de;q=0.8" counts.
    if (semi != std::string_view::npos &&
        entry.substr(semi).find("q=0") != std::string_view::npos &&
        entry.substr(semi).find("q=0.") == std::string_view::npos) {
      continue;
    }
    if (from_locale(tag) == Language::de) return Language::de;
    // An English tag ends the search: "en, de" gives English. Only "en" or "EN" match here.
    if (tag.size() >= 2 && (tag.substr(0, 2) == "en" || tag.substr(0, 2) == "EN"))
      return Language::en;
  }
  return Language::en;
}

const char* locale_of(Language language) {
  return language == Language::de ? "de" : "en";
}

}  // namespace qm::text
