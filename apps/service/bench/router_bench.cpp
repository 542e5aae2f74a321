/*
 * Registers 63 routes on one router (seven domains × three kinds, each with a GET, PUT and DELETE
 * route) and times matching a single DELETE on a path with an id.
 */
#include <benchmark/benchmark.h>

#include "base/http/router.hpp"

namespace {

void BM_RouterMatch(benchmark::State& state) {
  qm::http::Router router;
  auto ok = [](qm::http::Request&) { return qm::http::Response{}; };
  for (const char* domain : {"todo", "habits", "finance", "study", "wins", "burn", "gifts"}) {
    for (const char* kind : {"items", "lists", "entries"}) {
      const auto base = std::string("/api/v1/") + domain + "/" + kind;
      router.add(qm::http::beast_http::verb::get, base, ok);
      router.add(qm::http::beast_http::verb::put, base + "/{id}", ok);
      router.add(qm::http::beast_http::verb::delete_, base + "/{id}", ok);
    }
  }
  for (auto _ : state) {
    // The path targets the last domain and kind added. DoNotOptimize keeps the match result from
    // being discarded.
    auto m = router.match(qm::http::beast_http::verb::delete_,
                          "/api/v1/gifts/entries/0190f4a2-7c1e-7a3b-9c4d-5e6f7a8b9c0d");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_RouterMatch);

}  // namespace
