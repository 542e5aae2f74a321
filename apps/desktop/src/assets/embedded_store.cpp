#include "assets/embedded_store.hpp"

// The packed store is pulled into read-only data by the assembler, which keeps
// megabytes of assets out of the compiler. QM_ASSET_STORE_FILE is set by the
// build to the packer's output.
__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    ".global qm_asset_store_begin\n"
    "qm_asset_store_begin:\n"
    ".incbin \"" QM_ASSET_STORE_FILE
    "\"\n"
    ".global qm_asset_store_end\n"
    "qm_asset_store_end:\n"
    ".previous\n");

extern "C" const std::byte qm_asset_store_begin[];
extern "C" const std::byte qm_asset_store_end[];

namespace qm::shell::assets {

std::span<const std::byte> embedded_store_bytes() {
  return {qm_asset_store_begin,
          static_cast<std::size_t>(qm_asset_store_end - qm_asset_store_begin)};
}

}  // namespace qm::shell::assets
