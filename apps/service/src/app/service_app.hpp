#pragma once

#include <memory>
#include <optional>

#include "config/options.hpp"
#include "http/message.hpp"
#include "http/router.hpp"
#include "webroot/static_files.hpp"

namespace qm::app {

// The whole service behind one call: request in, answer out. The HTTP server,
// the tests and the fuzzer all drive it through handle().
class ServiceApp {
 public:
  explicit ServiceApp(config::Options options);
  ~ServiceApp();

  http::Response handle(http::Request& request);

  const config::Options& options() const { return options_; }

 private:
  http::Response route(http::Request& request);

  config::Options options_;
  http::Router router_;
  std::optional<webroot::StaticFiles> static_files_;
};

}  // namespace qm::app
