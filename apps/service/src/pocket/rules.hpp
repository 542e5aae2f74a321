#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/http/body_reader.hpp"

namespace qm::pocket {

inline constexpr std::size_t kMaxText = 1000;

// The tools an item can be sorted into.
bool is_target(std::string_view name);

// A capture's body: the line, trimmed, 1 to 1000 characters.
std::string decode_capture(const boost::json::object& body);

// A change's body; each member absent when not sent. `sorted_into` sent as
// null brings a sorted item back.
struct Changes {
  std::optional<std::string> text;
  std::optional<bool> kept;
  http::Sent<std::string> sorted_into;
};
Changes decode_changes(const boost::json::object& body);

// An item as the service keeps it.
struct Item {
  std::string id;
  std::string text;
  std::optional<std::string> kept_at;
  std::optional<std::string> sorted_into;
  std::string created_at;
  std::optional<std::string> deleted_at;
};

// Applies a change at the time `acted`: keeping keeps an earlier kept_at.
void apply(Item& item, const Changes& changes, const std::string& acted);

}  // namespace qm::pocket
