/*
 * Reads the packed asset store in place, without copying file bodies. open checks the header and
 * that every section fits the given bytes exactly, then keeps pointers into those bytes. The bytes
 * must therefore outlive the store and every AssetEntry or hash view it hands out. find hashes a
 * key to its one possible slot and compares the stored key, and decompress turns an entry's Brotli
 * data back into raw bytes.
 */
#include "assets/asset_store.hpp"

#include <brotli/decode.h>

#include <cstring>

#include "assets/perfect_hash.hpp"

namespace qm::shell::assets {

namespace {

// Layout, all integers little-endian u32:
//   header  magic "QMAS", version, entry_count, bucket_count, hash_count,
//           strings_size, data_size
//   seeds   bucket_count × u32
//   entries entry_count × {key_off, key_len, data_off, data_len, raw_len}
//           (in slot order: entry i occupies slot i)
//   hashes  hash_count × {off, len} into strings
//   strings keys and hash sources
//   data    compressed bytes
constexpr char kMagic[4] = {'Q', 'M', 'A', 'S'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 7 * 4;
constexpr std::size_t kEntrySize = 5 * 4;
constexpr std::size_t kHashRefSize = 2 * 4;

std::uint32_t read_u32(const std::byte* at) {
  std::uint32_t v = 0;
  // Reads little-endian: the bytes 04 03 02 01 read as 0x01020304, whatever the host's byte order.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint32_t>(at[i]);
  return v;
}

bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
  // Checks offset first so that limit - offset cannot wrap; for example, offset 10, length 5,
  // limit 12 fails because 5 > 2.
  return offset <= limit && length <= limit - offset;
}

}  // namespace

std::optional<AssetStore> AssetStore::open(std::span<const std::byte> bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  const std::byte* p = bytes.data();
  if (read_u32(p + 4) != kVersion) return std::nullopt;
  AssetStore store;
  store.bytes_ = bytes;
  store.entry_count_ = read_u32(p + 8);
  store.bucket_count_ = read_u32(p + 12);
  const std::uint64_t hash_count = read_u32(p + 16);
  const std::uint64_t strings_size = read_u32(p + 20);
  const std::uint64_t data_size = read_u32(p + 24);
  // Entries and buckets must be empty together, so find never hashes into zero buckets for a
  // non-empty store.
  if ((store.entry_count_ == 0) != (store.bucket_count_ == 0)) return std::nullopt;

  const std::uint64_t seeds_at = kHeaderSize;
  const std::uint64_t entries_at = seeds_at + 4ULL * store.bucket_count_;
  const std::uint64_t hashes_at = entries_at + kEntrySize * store.entry_count_;
  const std::uint64_t strings_at = hashes_at + kHashRefSize * hash_count;
  const std::uint64_t data_at = strings_at + strings_size;
  // Section sizes are summed in 64 bits and must end exactly at the last byte, so a truncated file
  // or trailing bytes are rejected. An empty store is just the 28-byte header.
  if (data_at + data_size != bytes.size()) return std::nullopt;

  store.seeds_ = p + seeds_at;
  store.entries_ = p + entries_at;
  store.strings_ = p + strings_at;
  store.data_ = p + data_at;
  const auto* strings = reinterpret_cast<const char*>(store.strings_);
  // Every key and data range is checked once here, so entry() can read them later without checks.
  for (std::uint32_t i = 0; i < store.entry_count_; ++i) {
    const std::byte* e = store.entries_ + kEntrySize * i;
    if (!within(read_u32(e), read_u32(e + 4), strings_size) ||
        !within(read_u32(e + 8), read_u32(e + 12), data_size)) {
      return std::nullopt;
    }
  }
  for (std::uint64_t i = 0; i < hash_count; ++i) {
    const std::byte* h = p + hashes_at + kHashRefSize * i;
    const auto off = read_u32(h);
    const auto len = read_u32(h + 4);
    if (!within(off, len, strings_size)) return std::nullopt;
    store.script_hashes_.emplace_back(strings + off, len);
  }
  // Seeds are decoded to host integers once, for use by perfect_hash_slot.
  store.seeds_copy_.resize(store.bucket_count_);
  for (std::uint32_t b = 0; b < store.bucket_count_; ++b) {
    store.seeds_copy_[b] = read_u32(store.seeds_ + 4ULL * b);
  }
  return store;
}

AssetEntry AssetStore::entry(std::size_t index) const {
  const std::byte* e = entries_ + kEntrySize * index;
  const auto* strings = reinterpret_cast<const char*>(strings_);
  return AssetEntry{std::string_view(strings + read_u32(e), read_u32(e + 4)),
                    std::span<const std::byte>(data_ + read_u32(e + 8), read_u32(e + 12)),
                    read_u32(e + 16)};
}

std::optional<AssetEntry> AssetStore::find(std::string_view key) const {
  if (entry_count_ == 0) return std::nullopt;
  const auto slot = perfect_hash_slot(key, seeds_copy_.data(), bucket_count_, entry_count_);
  auto candidate = entry(slot);
  // A key that is not in the store still lands on some slot, so the stored key must match as well.
  if (candidate.key != key) return std::nullopt;
  return candidate;
}

bool is_script_key(std::string_view key) {
  return key.ends_with(".js") || key.ends_with(".mjs");
}

std::optional<std::string> decompress(const AssetEntry& entry) {
  // The buffer is sized from the stored raw length; data that decodes to any other size is treated
  // as broken.
  std::string out(entry.size, '\0');
  std::size_t out_size = out.size();
  const auto result = BrotliDecoderDecompress(
      entry.compressed.size(), reinterpret_cast<const std::uint8_t*>(entry.compressed.data()),
      &out_size, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.size) return std::nullopt;
  return out;
}

}  // namespace qm::shell::assets
