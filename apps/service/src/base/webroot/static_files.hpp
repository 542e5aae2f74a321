#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/http/message.hpp"

namespace qm::webroot {

// Serves the built web app from a folder: exact files with their types, hashed
// assets cached for a year, everything else falling back to index.html so that
// client-side routes load the app. The page is told that the service serving
// it is the one to call, so the same build works at any address.
class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);

  // Answers GET and HEAD for paths outside the API; nullopt when the folder has
  // neither the file nor an index.html.
  std::optional<http::Response> serve(const http::Request& req) const;

  static std::string content_type_for(const std::filesystem::path& file);

  // The page with a marker in its head saying "call the origin you came from";
  // unchanged when it has no head.
  static std::string mark_same_origin(std::string html);

 private:
  std::filesystem::path root_;
};

}  // namespace qm::webroot
