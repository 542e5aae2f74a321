/*
 * Checks the 36-character hyphenated text form of a UUID and lowers ids to the case they are
 * stored in.
 */
#include "base/util/ids.hpp"

#include <cctype>

namespace qm::util {

bool is_uuid(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // Dashes sit at 8, 13, 18 and 23, giving groups of 8-4-4-4-12 hex digits.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::string lower_id(std::string_view id) {
  std::string out(id);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace qm::util
