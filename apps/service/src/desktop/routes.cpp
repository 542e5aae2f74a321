#include "desktop/routes.hpp"

#include <fstream>
#include <sstream>

#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/log/log.hpp"

namespace qm::desktop {

namespace bh = boost::beast::http;

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/desktop/latest.json", [&s](http::Request& req) {
    const auto& path = s.options.desktop_manifest;
    if (path.empty()) throw http::ProblemError(http::not_found("No release is published here."));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    auto manifest = boost::json::parse(text.str(), ec);
    // Read on every request, so a new release is picked up without a restart;
    // a file that is missing or broken is the publisher's fault, not the caller's.
    if (!in || ec || !manifest.is_object()) {
      log::error("desktop_manifest_unreadable", {{"file", path}});
      throw http::ProblemError({503,
                                "service_unavailable",
                                "Release manifest unavailable",
                                "The release manifest could not be read.",
                                {},
                                60});
    }
    auto res = http::json_body(req, manifest);
    res.set(bh::field::cache_control, "no-cache");
    return res;
  });
}

}  // namespace qm::desktop
