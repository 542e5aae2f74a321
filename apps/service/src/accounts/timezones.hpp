#pragma once

#include <string_view>

namespace qm::accounts {

// True for a time-zone name the system's zone database knows (zones and their
// links, e.g. "Europe/Berlin", "UTC"). The list is read once.
bool is_known_timezone(std::string_view name);

}  // namespace qm::accounts
