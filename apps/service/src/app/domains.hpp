#pragma once

#include <string_view>
#include <vector>

#include "base/db/migrations.hpp"
#include "base/install.hpp"

namespace qm::app {

// One part of the service: the schema steps it owns and how it plugs itself
// in. Either may be missing.
struct Domain {
  std::string_view name;
  std::vector<db::Migration> (*migrations)() = nullptr;
  void (*install)(Installer&) = nullptr;
};

// Every domain of the service, in the order their routes are added; adding
// one is one line here.
const std::vector<Domain>& domains();

// The schema steps of every domain, in number order.
std::vector<db::Migration> migrations();

}  // namespace qm::app
