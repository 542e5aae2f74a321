/*
 * Builds the binary asset store that asset_store.cpp reads. pack_asset_store orders entries by the
 * perfect-hash slot of their keys, compresses each file with Brotli, and lists one hash source per
 * distinct script. It then lays out header, seeds, entries, hashes, strings and data in that
 * order, with put_u32 writing every integer.
 */
#include <brotli/encode.h>
#include <sodium.h>

#include <set>
#include <stdexcept>

#include "assets/asset_store.hpp"
#include "assets/perfect_hash.hpp"

namespace qm::shell::assets {

namespace {

// Writes the low 32 bits little-endian, so 0x01020304 becomes the bytes 04 03 02 01; wider values
// throw rather than wrap.
void put_u32(std::string& out, std::uint64_t value) {
  if (value > 0xffffffffULL) throw std::length_error("asset store exceeds 4 GiB");
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string brotli_compress(std::string_view raw, int quality) {
  std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  // When the bound comes back 0, a fallback capacity is used instead.
  if (size == 0) size = raw.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  // size went in as the buffer's capacity and came back as the number of bytes written.
  out.resize(size);
  return out;
}

}  // namespace

std::string script_hash_source(std::string_view content) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()),
                     content.size());
  const auto variant = sodium_base64_VARIANT_ORIGINAL;
  std::string b64(sodium_base64_ENCODED_LEN(sizeof digest, variant), '\0');
  sodium_bin2base64(b64.data(), b64.size(), digest, sizeof digest, variant);
  // The encoded length counts a terminating NUL; cutting at it leaves only the Base64 text.
  b64.resize(b64.find('\0'));
  // The result is formatted as a Content-Security-Policy hash source, quotes included.
  return "'sha256-" + b64 + "'";
}

std::string pack_asset_store(const std::vector<AssetFile>& files, int brotli_quality) {
  std::vector<std::string_view> keys;
  keys.reserve(files.size());
  for (const auto& f : files) {
    if (!f.key.starts_with('/')) throw std::invalid_argument("asset key without leading slash");
    keys.push_back(f.key);
  }
  const auto table = build_perfect_hash(keys);
  if (!table) throw std::invalid_argument("asset keys are not distinct");

  // Entries go in slot order so that slot i is entry i.
  std::vector<std::size_t> by_slot(files.size());
  // Inverts slot_of_key: if files 0, 1 and 2 have slots {2, 0, 1}, by_slot becomes {1, 2, 0}.
  for (std::size_t i = 0; i < files.size(); ++i) by_slot[table->slot_of_key[i]] = i;

  std::string strings;
  std::string data;
  std::string entries;
  for (const auto i : by_slot) {
    const auto& f = files[i];
    const auto compressed = brotli_compress(f.content, brotli_quality);
    // Offsets are taken before appending, so each points at where this key and this compressed
    // body begin.
    put_u32(entries, strings.size());
    put_u32(entries, f.key.size());
    put_u32(entries, data.size());
    put_u32(entries, compressed.size());
    put_u32(entries, f.content.size());
    strings += f.key;
    data += compressed;
  }
  std::string hashes;
  std::uint32_t hash_count = 0;
  std::set<std::string> seen;
  // Scripts are walked in input order, so the first file with given bytes decides where its hash
  // is listed.
  for (const auto& f : files) {
    if (!is_script_key(f.key)) continue;
    // Scripts with the same bytes share one hash; listing it twice adds nothing.
    const auto source = script_hash_source(f.content);
    if (!seen.insert(source).second) continue;
    put_u32(hashes, strings.size());
    put_u32(hashes, source.size());
    strings += source;
    ++hash_count;
  }

  std::string out("QMAS", 4);
  put_u32(out, 1);
  put_u32(out, files.size());
  put_u32(out, table->bucket_seeds.size());
  put_u32(out, hash_count);
  put_u32(out, strings.size());
  put_u32(out, data.size());
  for (const auto seed : table->bucket_seeds) put_u32(out, seed);
  out += entries;
  out += hashes;
  out += strings;
  out += data;
  return out;
}

}  // namespace qm::shell::assets
