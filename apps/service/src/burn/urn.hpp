#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "base/db/database.hpp"

namespace qm::burn {

inline constexpr std::int64_t kCapacity = 30;

struct Urn {
  std::int64_t released = 0;
  std::optional<std::string> last_released_at;
  std::int64_t in_urn = 0;
  std::int64_t capacity = kCapacity;
  std::int64_t scattered = 0;
  std::optional<std::string> last_scattered_at;
};

// One more thing let go: the urn fills up to its capacity and then stays
// full, while the count of things let go keeps growing.
Urn burnt(Urn urn, const std::string& at);
// The ash given to the wind, at any fill.
Urn scattered(Urn urn, const std::string& at);

boost::json::object to_json(const Urn& urn);

// The account's urn, the empty default when it has none yet.
Urn load_urn(db::Session& s, const std::string& user);
void save_urn(db::Session& s, const std::string& user, const Urn& urn, const std::string& stamp);

}  // namespace qm::burn
