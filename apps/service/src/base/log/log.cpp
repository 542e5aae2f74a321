/*
 * Keeps one process-wide minimum level and writes each event that passes it as a single JSON line
 * on standard error.
 */
#include "base/log/log.hpp"

#include <atomic>
#include <boost/json.hpp>
#include <cstdio>
#include <mutex>

#include "base/util/clock.hpp"

namespace qm::log {
namespace {

// Atomic, so set_level can change it while other threads are logging.
std::atomic<Level> g_level{Level::info};
std::mutex g_write_mutex;

const char* level_name(Level l) {
  switch (l) {
    case Level::debug:
      return "debug";
    case Level::info:
      return "info";
    case Level::warn:
      return "warn";
    case Level::error:
      return "error";
    case Level::off:
      return "off";
  }
  return "info";
}

}  // namespace

bool set_level(std::string_view name) {
  for (auto l : {Level::debug, Level::info, Level::warn, Level::error, Level::off}) {
    if (name == level_name(l)) {
      g_level = l;
      return true;
    }
  }
  return false;
}

Level level() {
  return g_level.load();
}

void write(Level l, std::string_view event, std::initializer_list<Field> fields) {
  // Levels compare by their declaration order, so with info set, a debug event is dropped here
  // before any formatting.
  if (l < g_level.load() || g_level.load() == Level::off) return;
  boost::json::object line;
  line["time"] = util::format_utc(util::now());
  line["level"] = level_name(l);
  line["event"] = event;
  // Fields go in after the fixed keys, so a field named "time" or "level" replaces them.
  for (const auto& [key, value] : fields) line[key] = value;
  const auto text = boost::json::serialize(line) + "\n";
  // Only the write itself is locked, and one fwrite per line keeps lines from different threads
  // whole.
  std::lock_guard lock(g_write_mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace qm::log
