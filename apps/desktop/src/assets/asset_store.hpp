#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::shell::assets {

// One stored file: its key (path with a leading slash) and its Brotli data.
struct AssetEntry {
  std::string_view key;
  std::span<const std::byte> compressed;
  std::size_t size = 0;  // decompressed length
};

// A read-only view over a packed asset store (see pack_asset_store). The bytes
// must outlive the view; the embedded store lives in the executable's image.
class AssetStore {
 public:
  // Checks the layout and every bound once, so lookups never read outside the
  // bytes; nullopt for anything malformed.
  static std::optional<AssetStore> open(std::span<const std::byte> bytes);

  std::optional<AssetEntry> find(std::string_view key) const;
  std::size_t size() const { return entry_count_; }
  AssetEntry entry(std::size_t index) const;
  // CSP hash sources ('sha256-…') of every script asset, one each (scripts
  // with identical bytes share theirs).
  const std::vector<std::string_view>& script_hashes() const { return script_hashes_; }

 private:
  AssetStore() = default;
  std::span<const std::byte> bytes_;
  const std::byte* seeds_ = nullptr;
  const std::byte* entries_ = nullptr;
  const std::byte* strings_ = nullptr;
  const std::byte* data_ = nullptr;
  std::uint32_t entry_count_ = 0;
  std::uint32_t bucket_count_ = 0;
  std::vector<std::uint32_t> seeds_copy_;
  std::vector<std::string_view> script_hashes_;
};

// Decompresses an entry; nullopt when the data is not valid Brotli of the
// recorded length (a defect of the build, never of a request).
std::optional<std::string> decompress(const AssetEntry& entry);

// A file to pack: key with a leading slash and the raw content.
struct AssetFile {
  std::string key;
  std::string content;
};

// Packs files into the store layout: Brotli-compressed entries in perfect-hash
// slot order, and a CSP hash source for every distinct script (.js, .mjs).
std::string pack_asset_store(const std::vector<AssetFile>& files, int brotli_quality = 11);

// 'sha256-<base64>' for a script's bytes, quotes included.
std::string script_hash_source(std::string_view content);

bool is_script_key(std::string_view key);

}  // namespace qm::shell::assets
