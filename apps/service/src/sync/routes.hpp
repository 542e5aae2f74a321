#pragma once

#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"
#include "base/util/clock.hpp"
#include "sync/feed.hpp"

namespace qm::sync {

// One entry of a mutation batch, as the device sends it.
struct WireMutation {
  std::string mutation_id;
  std::string method;
  std::string path;  // relative to /api/v1, normalised (see normalize_mutation_path)
  boost::json::value body;
  std::optional<util::Instant> client_time;
};

// Runs one mutation through the same routes and handlers as a direct call.
struct MutationAnswer {
  http::Response response;
  bool replayed = false;
};
using MutationRunner = std::function<MutationAnswer(http::Request& outer, const WireMutation&)>;

inline constexpr std::size_t kMaxBatch = 100;

// The path normalised as a request path is (http::normalize_path), then a
// leading "/api/v1" removed; nullopt for a broken escape.
std::optional<std::string> normalize_mutation_path(std::string_view path);
// Only the tool domains may be written through a batch.
bool is_batchable(std::string_view normalized_path);

// POST /api/v1/sync/mutations and GET /api/v1/sync/changes.
void register_routes(http::Router& router, app::Services& services, const FeedRegistry& feed,
                     MutationRunner runner);

}  // namespace qm::sync
