// Serving an asset from the embedded store against the floor: the same Brotli
// bytes decoded straight into a buffer of the right size.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <string>

#include "assets/asset_store.hpp"
#include "assets/embedded_store.hpp"
#include "assets/resolver.hpp"

namespace {

using qm::shell::assets::AssetEntry;
using qm::shell::assets::AssetStore;

// Opened once, on first call, and shared by every benchmark, so opening the store is never part of
// a timed loop.
const AssetStore& store() {
  static const AssetStore s = *AssetStore::open(qm::shell::assets::embedded_store_bytes());
  return s;
}

// Scans every entry and keeps the script key with the largest entry.size; on a tie the first one
// found stays, and with no script the key is empty.
std::string largest_script() {
  std::string key;
  std::size_t size = 0;
  for (std::size_t i = 0; i < store().size(); ++i) {
    const auto entry = store().entry(i);
    if (qm::shell::assets::is_script_key(entry.key) && entry.size > size) {
      key = entry.key;
      size = entry.size;
    }
  }
  return key;
}

// Each iteration times the lookup and the decompression together; DoNotOptimize keeps the decoded
// body from being dropped as unused.
void serve(benchmark::State& state, const std::string& key) {
  for (auto _ : state) {
    const auto entry = store().find(key);
    auto body = qm::shell::assets::decompress(*entry);
    benchmark::DoNotOptimize(body);
  }
  state.SetLabel(key);
}

// The lookup runs once before the loop, so only the buffer allocation and the Brotli call are
// timed.
void raw_decode(benchmark::State& state, const std::string& key) {
  const AssetEntry entry = *store().find(key);
  for (auto _ : state) {
    // entry.size is the decoded size, so the buffer fits and one decode call fills it.
    std::string out(entry.size, '\0');
    std::size_t out_size = out.size();
    BrotliDecoderDecompress(entry.compressed.size(),
                            reinterpret_cast<const std::uint8_t*>(entry.compressed.data()),
                            &out_size, reinterpret_cast<std::uint8_t*>(out.data()));
    benchmark::DoNotOptimize(out);
  }
  state.SetLabel(key);
}

void BM_StoreIndexHtml(benchmark::State& state) {
  serve(state, "/index.html");
}
void BM_RawBrotliIndexHtml(benchmark::State& state) {
  raw_decode(state, "/index.html");
}
void BM_StoreLargestScript(benchmark::State& state) {
  serve(state, largest_script());
}
void BM_RawBrotliLargestScript(benchmark::State& state) {
  raw_decode(state, largest_script());
}
// Times find alone, the cost that serve adds on top of decoding.
void BM_LookupOnly(benchmark::State& state) {
  const auto key = largest_script();
  for (auto _ : state) benchmark::DoNotOptimize(store().find(key));
}

}  // namespace

BENCHMARK(BM_StoreIndexHtml);
BENCHMARK(BM_RawBrotliIndexHtml);
BENCHMARK(BM_StoreLargestScript);
BENCHMARK(BM_RawBrotliLargestScript);
BENCHMARK(BM_LookupOnly);
