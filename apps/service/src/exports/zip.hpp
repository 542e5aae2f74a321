#pragma once

#include <string>
#include <vector>

namespace qm::exports {

struct ZipEntry {
  std::string name;  // a path inside the archive, UTF-8
  std::string content;
};

// A ZIP archive of the entries, stored without compression: every unzip tool
// reads it, and the JSON inside stays readable by anyone who opens the bytes.
// Each entry and the whole archive stay below 4 GiB (no ZIP64).
std::string zip_stored(const std::vector<ZipEntry>& entries);

}  // namespace qm::exports
