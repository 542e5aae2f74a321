#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/text/language.hpp"

namespace qm::text {

struct Translation {
  std::string_view english;
  std::string_view translated;
};

// Field messages and problem details are written in English where they are
// raised; the answer carries them in the caller's language. A text without a
// translation (or one already in German) is kept as it is.
std::string localize(std::string_view english, Language language);

// Adds messages to the German catalogue; each domain brings its own when it
// is installed, the catalogue starts with the ones of reading a request body.
// The texts must outlive the process (static tables). A text added twice
// keeps its first translation.
void add_german(std::span<const Translation> messages);

}  // namespace qm::text
