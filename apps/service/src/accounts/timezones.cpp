/*
 * Answers whether a time-zone name is known, using a set built on first use from the system's
 * tzdata.zi, plus UTC and Etc/UTC, which are always present. If the file cannot be opened the loop
 * reads nothing, and only those two names are accepted.
 */
#include "accounts/timezones.hpp"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace qm::accounts {
namespace {

std::set<std::string, std::less<>> load_zone_names() {
  std::set<std::string, std::less<>> names{"UTC", "Etc/UTC"};
  // tzdata.zi lists every zone ("Z name ...") and link ("L target name").
  std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a;
    if (kind == "Z") {
      names.insert(a);
    } else if (kind == "L" && (words >> b)) {
      names.insert(b);
    }
  }
  return names;
}

}  // namespace

bool is_known_timezone(std::string_view name) {
  // A function-local static, so it is built once, and thread-safely, on the first call.
  static const auto names = load_zone_names();
  // std::less<> lets find take the string_view without building a std::string.
  return names.find(name) != names.end();
}

}  // namespace qm::accounts
