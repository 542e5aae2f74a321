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
#include "sync/idempotency.hpp"

namespace qm::sync {

// One entry of a mutation batch, as the device sends it.
struct WireMutation {
  std::string mutation_id;
  std::string method;
  std::string path;  // relative to /api/v1, normalised (see normalize_mutation_path)
  boost::json::value body;
  std::optional<util::Instant> client_time;
};

// Runs one mutation through the same routes and handlers as a direct call;
// `compact`: an applied one answers with the versions of its rows alone.
struct MutationAnswer {
  http::Response response;
  bool replayed = false;
};
// `answers`: the batch's answers so far (sync/idempotency), which the entry
// looks in and adds its own to.
using MutationRunner = std::function<MutationAnswer(http::Request& outer, const WireMutation&,
                                                    bool compact, BatchAnswers& answers)>;

inline constexpr std::size_t kMaxBatch = 100;

// The path normalised as a request path is (http::normalize_path), then a
// leading "/api/v1" removed; nullopt for a broken escape.
std::optional<std::string> normalize_mutation_path(std::string_view path);
// Only the tool domains may be written through a batch: a path that is one
// of `roots` (like "/todo") or lies below one.
bool is_batchable(std::string_view normalized_path, const std::vector<std::string>& roots);

// POST /api/v1/sync/mutations and GET /api/v1/sync/changes. `feed` and
// `roots` are read on every call, so they may still grow after this.
void register_routes(http::Router& router, app::Services& services, const FeedRegistry& feed,
                     const std::vector<std::string>& roots, MutationRunner runner);

}  // namespace qm::sync
