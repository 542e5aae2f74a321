#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qm::util {

using Clock = std::chrono::system_clock;
using Instant = std::chrono::time_point<Clock, std::chrono::milliseconds>;

Instant now();

// "YYYY-MM-DDTHH:MM:SS.sssZ", always UTC with milliseconds.
std::string format_utc(Instant t);

// Reads an ISO-8601 instant with a "Z" or "+HH:MM" offset and optional fraction.
std::optional<Instant> parse_iso(std::string_view text);

// "Sun, 06 Nov 1994 08:49:37 GMT" for HTTP headers.
std::string format_http_date(Instant t);

}  // namespace qm::util
