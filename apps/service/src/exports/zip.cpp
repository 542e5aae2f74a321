/*
 * Builds an uncompressed ZIP archive in memory. zip_stored() writes, for each entry, a local
 * header followed by the name and the raw content, while collecting the matching central directory
 * record, with that header's offset, in a second string; the directory and the end record are
 * appended last. crc32() and dos_now() supply the checksum and the single timestamp shared by all
 * entries, put16() and put32() write little-endian fields, and checked() throws std::length_error
 * before any size or offset reaches the 32-bit limit.
 */
#include "exports/zip.hpp"

#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace qm::exports {

namespace {

std::uint32_t crc32(const std::string& bytes) {
  // The 256-entry lookup table is computed once, on the first call, and reused by every later one.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      auto c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Processes one byte per step through the table, starting from all ones and inverting at the
  // end, as the CRC-32 that ZIP headers carry requires.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Lowest byte first: ZIP fields are little-endian, so 0x1234 is written as 0x34, then 0x12.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The all-ones value is refused too, so every size and offset written stays strictly below it.
std::uint32_t checked(std::size_t n) {
  if (n >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the archive would need ZIP64");
  }
  return static_cast<std::uint32_t>(n);
}

// The writing time in MS-DOS form (UTC; the format has no zone).
std::pair<std::uint32_t, std::uint32_t> dos_now() {
  const auto t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Hours go from bit 11 up, minutes from bit 5, and seconds are halved into the low five bits;
  // 14:37:09 gives (14 << 11) | (37 << 5) | 4 = 29860, so odd seconds round down.
  const auto time =
      static_cast<std::uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  // tm_year counts from 1900, so subtracting 80 yields the year as the DOS date counts it; tm_mon
  // counts from 0, hence the plus one.
  const auto date =
      static_cast<std::uint32_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return {time, date};
}

}  // namespace

std::string zip_stored(const std::vector<ZipEntry>& entries) {
  constexpr std::uint32_t kUtf8Names = 1u << 11;
  // One timestamp for the whole archive, so all entries show the same writing time.
  const auto [time, date] = dos_now();
  std::string out;
  std::string directory;
  for (const auto& e : entries) {
    // Taken before the header is written: the central directory record points back to where this
    // entry's local header starts.
    const auto offset = checked(out.size());
    const auto crc = crc32(e.content);
    const auto size = checked(e.content.size());
    const auto name_length = checked(e.name.size());
    put32(out, 0x04034b50);  // local file header
    put16(out, 20);          // version needed: 2.0
    put16(out, kUtf8Names);
    put16(out, 0);  // stored
    put16(out, time);
    put16(out, date);
    put32(out, crc);
    put32(out, size);
    // Compressed and uncompressed sizes are the same because method 0 stores the bytes as they
    // are.
    put32(out, size);
    put16(out, name_length);
    put16(out, 0);
    out += e.name;
    out += e.content;

    put32(directory, 0x02014b50);     // central directory header
    put16(directory, (3 << 8) | 20);  // made by: Unix, 2.0
    put16(directory, 20);
    put16(directory, kUtf8Names);
    put16(directory, 0);
    put16(directory, time);
    put16(directory, date);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, name_length);
    put16(directory, 0);               // extra
    put16(directory, 0);               // comment
    put16(directory, 0);               // disk
    put16(directory, 0);               // internal attributes
    put32(directory, 0100644u << 16);  // a plain file, rw-r--r--
    put32(directory, offset);
    directory += e.name;
  }
  // The directory starts right after the last entry's content, so its offset is the length written
  // so far.
  const auto directory_offset = checked(out.size());
  const auto directory_size = checked(directory.size());
  out += directory;
  put32(out, 0x06054b50);  // end of central directory
  put16(out, 0);
  put16(out, 0);
  // The entry count appears twice, once for this disk and once in total; the archive is a single
  // disk.
  put16(out, checked(entries.size()));
  put16(out, checked(entries.size()));
  put32(out, directory_size);
  put32(out, directory_offset);
  put16(out, 0);
  // Checks the finished length as well, so an archive whose total crosses the limit throws rather
  // than being returned.
  checked(out.size());
  return out;
}

}  // namespace qm::exports
