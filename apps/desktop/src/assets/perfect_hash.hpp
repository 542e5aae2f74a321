#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm::shell::assets {

// Seeded 64-bit hash of a key: FNV-1a over the bytes with the seed folded into
// the offset basis, then a final avalanche so that nearby seeds spread well.
std::uint64_t key_hash(std::string_view key, std::uint32_t seed);

// A minimal perfect hash over n keys ("hash and displace"): the first hash picks
// a bucket, the bucket's seed picks the key's slot. Slots run 0..n-1.
struct PerfectHashTable {
  std::vector<std::uint32_t> bucket_seeds;
  // slot_of_key[i] is the slot of the i-th key given to build_perfect_hash.
  std::vector<std::uint32_t> slot_of_key;
};

// Builds the table; nullopt only when the keys are not distinct.
std::optional<PerfectHashTable> build_perfect_hash(const std::vector<std::string_view>& keys);

// The slot a key would occupy; the caller compares the stored key there.
inline std::uint32_t perfect_hash_slot(std::string_view key, const std::uint32_t* bucket_seeds,
                                       std::uint32_t bucket_count, std::uint32_t slot_count) {
  const auto bucket = static_cast<std::uint32_t>(key_hash(key, 0) % bucket_count);
  return static_cast<std::uint32_t>(key_hash(key, bucket_seeds[bucket]) % slot_count);
}

}  // namespace qm::shell::assets
