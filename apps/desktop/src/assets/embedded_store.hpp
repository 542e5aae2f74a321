#pragma once

#include <cstddef>
#include <span>

namespace qm::shell::assets {

// The asset store packed from the web app at build time, inside the executable.
std::span<const std::byte> embedded_store_bytes();

}  // namespace qm::shell::assets
