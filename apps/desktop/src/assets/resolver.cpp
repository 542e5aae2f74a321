/*
 * Turns a request path into a response from the asset store. resolve_path picks the entry,
 * content_type_for names its type from the key, and answer_request decompresses it and writes the
 * policy into HTML.
 */
#include "assets/resolver.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "assets/content_policy.hpp"

namespace qm::shell::assets {

std::optional<AssetEntry> resolve_path(const AssetStore& store, std::string_view path) {
  if (path.empty() || path == "/") return store.find("/index.html");
  const std::string request(path);
  // Example: "/docs" tries "/docs", "/docs.html", then "/docs/index.html"; "/docs/" tries
  // "/docs/", "/docs/.html", then "/docs/index.html".
  const std::string folder_index = request.ends_with('/') ? "index.html" : "/index.html";
  for (const auto& key : {request, request + ".html", request + folder_index}) {
    if (auto entry = store.find(key)) return entry;
  }
  return store.find("/index.html");
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".webp", "image/webp"},
      {".png", "image/png"},
      {".woff2", "font/woff2"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain"},
  }};
  const auto dot = key.rfind('.');
  const auto slash = key.rfind('/');
  // A dot before the last slash, as in "/v1.2/readme", belongs to a folder name, not an extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  // The extension is lowercased, so "/A.PNG" still gives image/png.
  std::string ext(key.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : kTypes) {
    if (ext == suffix) return type;
  }
  return "application/octet-stream";
}

AssetResponse answer_request(const AssetStore& store, std::string_view path,
                             std::string_view policy) {
  const auto entry = resolve_path(store, path);
  // The default response is not_found with an empty type and body.
  if (!entry) return {};
  auto body = decompress(*entry);
  if (!body) return {AssetResponse::Status::broken, {}, {}};
  const auto type = content_type_for(entry->key);
  if (type == "text/html") {
    // HTML documents get an explicit UTF-8 charset and the policy meta element.
    return {AssetResponse::Status::ok, "text/html;charset=utf-8", with_policy_meta(*body, policy)};
  }
  return {AssetResponse::Status::ok, std::string(type), std::move(*body)};
}

}  // namespace qm::shell::assets
