#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_store.hpp"

namespace qm::shell::assets {

// Finds the stored entry that answers a request path on the app origin: the
// path itself, then with ".html", then as a folder's index.html, and finally
// the app shell /index.html, which routes on the client. nullopt only when the
// store has no /index.html either.
std::optional<AssetEntry> resolve_path(const AssetStore& store, std::string_view path);

// Content type by file extension; application/octet-stream for anything else.
std::string_view content_type_for(std::string_view key);

}  // namespace qm::shell::assets

namespace qm::shell::assets {

// What the app origin answers for one request path.
struct AssetResponse {
  enum class Status { ok, not_found, broken };
  Status status = Status::not_found;
  std::string content_type;
  std::string body;
};

// Resolves, decompresses and, for HTML, writes the content policy into the
// document. A broken entry fails only its own request.
AssetResponse answer_request(const AssetStore& store, std::string_view path,
                             std::string_view policy);

}  // namespace qm::shell::assets
