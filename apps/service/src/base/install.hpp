#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/http/router.hpp"
#include "base/services.hpp"
#include "base/text/field_messages.hpp"

namespace qm::sync {
class FeedRegistry;
class ReplayDocuments;
}  // namespace qm::sync
namespace qm::purge {
struct Sweep;
}  // namespace qm::purge
namespace qm::exports {
class Exporters;
}  // namespace qm::exports

namespace qm::app {

// Work a domain runs on a timer of its own while the service runs: first
// after `first_run`, then every `interval`. A run that throws is logged and
// the timer goes on.
struct Job {
  std::string name;
  std::chrono::milliseconds first_run;
  std::chrono::milliseconds interval;
  std::function<void()> run;
};

// What a domain plugs itself into when the service starts. Its install adds
// its routes, its tables in the change feed, the writes whose answer is a
// whole document, what the purge job sweeps, the service paths its writes may
// take through a batch, and its field messages. Its schema steps travel
// beside it (see app/domains).
struct Installer {
  Services& services;
  http::Router& router;
  sync::FeedRegistry& feed;
  sync::ReplayDocuments& replays;
  std::vector<purge::Sweep>& sweeps;
  // Paths below /api/v1 (like "/todo") whose writes, and those under them,
  // may travel in a batch.
  std::vector<std::string>& batch_roots;
  // Its timed work (started with the service's background jobs).
  std::vector<Job>& jobs;
  // What it puts into a person's data export: every table holding an
  // account's rows is read by an exporter (or is a secret never exported).
  exports::Exporters& exporters;

  // The domain's field messages in German, keyed by their English text.
  void messages(std::span<const text::Translation> german) const { text::add_german(german); }
};

}  // namespace qm::app
