#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/service_app.hpp"
#include "config/options.hpp"
#include "http/server.hpp"
#include "log/log.hpp"

namespace {

std::optional<std::string> getenv_value(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = qm::config::parse_options(argc, argv, getenv_value);
  if (!parsed.options) {
    std::cerr << "quillmoor-service: " << parsed.error << "\n\n" << qm::config::help_text();
    return 2;
  }
  auto options = std::move(*parsed.options);
  if (options.show_help) {
    std::cout << qm::config::help_text();
    return 0;
  }
  qm::log::set_level(options.log_level);
  try {
    std::filesystem::create_directories(options.data_dir);
    qm::app::ServiceApp app(options);
    qm::http::ServerOptions server_options;
    server_options.host = options.listen_host;
    server_options.port = options.listen_port;
    server_options.threads = options.threads;
    qm::http::Server server(server_options,
                            [&app](qm::http::Request& req) { return app.handle(req); });
    server.bind();
    qm::log::info("listening", {{"address", options.listen_host},
                                {"port", std::to_string(server.port())},
                                {"web_root", options.web_root}});
    server.run();
    qm::log::info("stopped", {});
    return 0;
  } catch (const std::exception& e) {
    qm::log::error("startup_failed", {{"error", e.what()}});
    return 1;
  }
}
