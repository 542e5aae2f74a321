/*
 * Maps request paths onto files under a canonical root folder and builds their responses. serve
 * decodes the path, keeps it lexically inside the root, and falls back to index.html for anything
 * that is not an existing regular file. content_type_for picks the type header from the extension,
 * and mark_same_origin rewrites the index page. Files under assets/ that were found directly get a
 * year-long immutable cache; everything else gets no-cache.
 */
#include "base/webroot/static_files.hpp"

#include <fstream>
#include <sstream>

#include "base/http/url.hpp"

namespace qm::webroot {
namespace fs = std::filesystem;
namespace bh = boost::beast::http;

// The root is normalized once so that lexically_relative later compares against the same form of
// the path.
StaticFiles::StaticFiles(fs::path root) : root_(fs::weakly_canonical(std::move(root))) {}

std::string StaticFiles::content_type_for(const fs::path& file) {
  const auto ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".webp") return "image/webp";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".woff2") return "font/woff2";
  if (ext == ".woff") return "font/woff";
  if (ext == ".webmanifest") return "application/manifest+json";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".mp3") return "audio/mpeg";
  return "application/octet-stream";
}

std::string StaticFiles::mark_same_origin(std::string html) {
  // The web app reads this marker at start (core/config); the desktop program
  // loads the same page from its own store, without it, and keeps its address.
  static constexpr std::string_view kMarker =
      R"(<meta name="quillmoor-api" content="same-origin" />)";
  const auto head_end = html.find("</head>");
  if (head_end != std::string::npos) html.insert(head_end, kMarker);
  return html;
}

namespace {

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool is_regular(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::optional<http::Response> StaticFiles::serve(const http::Request& req) const {
  const auto decoded = http::percent_decode(req.path);
  fs::path file;
  bool fallback = true;
  // A path that fails to decode or holds a NUL byte is never looked up and goes straight to the
  // fallback.
  if (decoded && decoded->find('\0') == std::string::npos) {
    // Resolve lexically inside the root; any ".." that climbs out is refused.
    const auto relative = fs::path(*decoded).relative_path().lexically_normal();
    const auto first = relative.empty() ? std::string{} : relative.begin()->string();
    if (first != ".." && !relative.empty() && relative != ".") {
      const auto candidate = root_ / relative;
      if (is_regular(candidate)) {
        file = candidate;
        fallback = false;
      }
    }
  }
  if (fallback) {
    file = root_ / "index.html";
    if (!is_regular(file)) return std::nullopt;
  }
  auto content = read_file(file);
  if (!content) return std::nullopt;
  http::Response res{bh::status::ok, req.raw.version()};
  res.set(bh::field::content_type, content_type_for(file));
  // rel comes from the chosen file, so a direct request for /index.html gets the marker just as a
  // fallback does.
  const auto rel = file.lexically_relative(root_).generic_string();
  if (rel == "index.html") content = mark_same_origin(std::move(*content));
  // Only direct hits qualify: an assets/ path that does not exist falls back to index.html and
  // gets no-cache.
  if (!fallback && rel.rfind("assets/", 0) == 0) {
    res.set(bh::field::cache_control, "public, max-age=31536000, immutable");
  } else {
    res.set(bh::field::cache_control, "no-cache");
  }
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(req.raw.keep_alive());
  const auto size = content->size();
  // HEAD leaves the body empty, so prepare_payload sets a length of 0; the real size is then put
  // back so the headers match GET.
  if (req.raw.method() != bh::verb::head) res.body() = std::move(*content);
  res.prepare_payload();
  if (req.raw.method() == bh::verb::head) res.content_length(size);
  return res;
}

}  // namespace qm::webroot
