#pragma once

#include <boost/json.hpp>
#include <functional>
#include <string>

#include "app/services.hpp"
#include "http/router.hpp"
#include "sync/feed.hpp"

namespace qm::sync {

// One entry of a mutation batch, as the device sends it.
struct WireMutation {
  std::string mutation_id;
  std::string method;
  std::string path;  // relative to /api/v1, normalised to one leading slash
  boost::json::value body;
};

// Runs one mutation through the same routes and handlers as a direct call.
struct MutationAnswer {
  http::Response response;
  bool replayed = false;
};
using MutationRunner = std::function<MutationAnswer(http::Request& outer, const WireMutation&)>;

inline constexpr std::size_t kMaxBatch = 100;

// Leading slashes and a leading "api/v1/" removed, then one slash in front.
std::string normalize_mutation_path(std::string_view path);
// Only the tool domains may be written through a batch.
bool is_batchable(std::string_view normalized_path);

// POST /api/v1/sync/mutations and GET /api/v1/sync/changes.
void register_routes(http::Router& router, app::Services& services, const FeedRegistry& feed,
                     MutationRunner runner);

}  // namespace qm::sync
