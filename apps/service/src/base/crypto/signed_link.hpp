#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::crypto {

// Links that work without signing in, for a short while: the address carries
// what it opens (`subject`, a record id), when it stops working (`expires`,
// Unix seconds) and a MAC over both and the link's `purpose` under a key every
// process of the service shares. Nothing is stored per link.
struct LinkSignature {
  std::int64_t expires = 0;
  std::string signature;
};

LinkSignature sign_link(std::string_view key, std::string_view purpose, std::string_view subject,
                        std::int64_t expires);

enum class LinkCheck { valid, expired, tampered };

// `expires` and `signature` as the query of the link brought them. A link is
// tampered when anything of it was changed, and expired only when it is
// genuine but its time has passed.
LinkCheck check_link(std::string_view key, std::string_view purpose, std::string_view subject,
                     std::string_view expires, std::string_view signature, std::int64_t now);

}  // namespace qm::crypto
