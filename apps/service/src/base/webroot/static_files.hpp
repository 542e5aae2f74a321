#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/http/message.hpp"

namespace qm::webroot {

// Serves the built web app from a folder: exact files with their types, hashed
// assets cached for a year, everything else falling back to index.html so that
// client-side routes load the app.
class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);

  // Answers GET and HEAD for paths outside the API; nullopt when the folder has
  // neither the file nor an index.html.
  std::optional<http::Response> serve(const http::Request& req) const;

  static std::string content_type_for(const std::filesystem::path& file);

 private:
  std::filesystem::path root_;
};

}  // namespace qm::webroot
