#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace qm::log {

enum class Level { debug, info, warn, error, off };

// Sets the lowest level written; parses "debug", "info", "warn", "error", "off".
bool set_level(std::string_view name);
Level level();

using Field = std::pair<std::string_view, std::string>;

// Writes one JSON line to standard error: time, level, event and the fields.
// Callers never pass passwords, tokens, cookies or links with secrets in them.
void write(Level level, std::string_view event, std::initializer_list<Field> fields);

inline void debug(std::string_view event, std::initializer_list<Field> fields) {
  write(Level::debug, event, fields);
}
inline void info(std::string_view event, std::initializer_list<Field> fields) {
  write(Level::info, event, fields);
}
inline void warn(std::string_view event, std::initializer_list<Field> fields) {
  write(Level::warn, event, fields);
}
inline void error(std::string_view event, std::initializer_list<Field> fields) {
  write(Level::error, event, fields);
}

}  // namespace qm::log
