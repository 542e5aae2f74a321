/*
 * Builds a minimal perfect hash by hash and displace. Keys are grouped into buckets by their
 * seed-0 hash, then each bucket, largest first, gets the first seed that sends all its keys to
 * free slots. Those seeds are what perfect_hash_slot reads back at lookup.
 */
#include "assets/perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <set>

namespace qm::shell::assets {

std::uint64_t key_hash(std::string_view key, std::uint32_t seed) {
  std::uint64_t h =
      0xcbf29ce484222325ULL ^ (static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::optional<PerfectHashTable> build_perfect_hash(const std::vector<std::string_view>& keys) {
  const auto n = static_cast<std::uint32_t>(keys.size());
  PerfectHashTable table;
  if (n == 0) return table;
  // Duplicate keys could never take different slots, so they are refused up front rather than
  // searched for without end.
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) {
    return std::nullopt;
  }
  // About four keys per bucket keeps the search short and the seed table small.
  const std::uint32_t bucket_count = std::max<std::uint32_t>(1, (n + 3) / 4);
  // Example: 10 keys give (10+3)/4 = 3 buckets and slots 0..9.
  std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
  for (std::uint32_t i = 0; i < n; ++i) {
    buckets[key_hash(keys[i], 0) % bucket_count].push_back(i);
  }
  std::vector<std::uint32_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0U);
  // The stable sort keeps equal-sized buckets in index order, so the same keys always yield the
  // same table.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  table.bucket_seeds.assign(bucket_count, 0);
  table.slot_of_key.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::vector<std::uint32_t> slots;
  for (const auto b : order) {
    const auto& members = buckets[b];
    if (members.empty()) break;  // sorted by size: the rest are empty too
    // Distinct keys always find a seed; the largest bucket is filled first.
    for (std::uint32_t seed = 1;; ++seed) {
      slots.clear();
      bool fits = true;
      for (const auto k : members) {
        const auto slot = static_cast<std::uint32_t>(key_hash(keys[k], seed) % n);
        // A slot is refused if an earlier bucket holds it, or if another key of this bucket
        // already picked it in this try.
        if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
          fits = false;
          break;
        }
        slots.push_back(slot);
      }
      if (!fits) continue;
      table.bucket_seeds[b] = seed;
      for (std::size_t j = 0; j < members.size(); ++j) {
        taken[slots[j]] = true;
        table.slot_of_key[members[j]] = slots[j];
      }
      break;
    }
  }
  return table;
}

}  // namespace qm::shell::assets
