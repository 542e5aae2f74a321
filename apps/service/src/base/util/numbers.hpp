#pragma once

#include <cstdint>

namespace qm::util {

// The largest whole number the web app's numbers hold exactly (2^53 - 1).
inline constexpr std::int64_t kMaxSafeInteger = 9007199254740991;

inline constexpr bool is_safe_integer(std::int64_t n) {
  return n >= -kMaxSafeInteger && n <= kMaxSafeInteger;
}

// The next number of an order after `largest`, never past the safe range.
inline constexpr std::int64_t next_in_order(std::int64_t largest) {
  return largest >= kMaxSafeInteger ? kMaxSafeInteger : largest + 1;
}

}  // namespace qm::util
