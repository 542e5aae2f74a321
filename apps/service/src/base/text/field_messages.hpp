#pragma once

#include <string>
#include <string_view>

#include "base/text/language.hpp"

namespace qm::text {

// Field messages and problem details are written in English where they are
// raised; the answer carries them in the caller's language. A text without a
// translation (or one already in German) is kept as it is.
std::string localize(std::string_view english, Language language);

}  // namespace qm::text
