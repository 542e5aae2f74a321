#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/service_app.hpp"
#include "base/config/options.hpp"
#include "base/crypto/crypto.hpp"
#include "base/http/server.hpp"
#include "base/log/log.hpp"
#include "base/mail/smtp.hpp"

namespace {

// The process ended without finishing a request in the shutdown grace.
constexpr int kExitStuck = 3;

std::optional<std::string> getenv_value(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

int main(int argc, char** argv) {
  qm::http::Server::block_stop_signals();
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
  qm::crypto::init();
  qm::mail::init_smtp();
  try {
    std::filesystem::create_directories(options.data_dir);
    qm::http::ServerOptions server_options;
    server_options.host = options.listen_host;
    server_options.port = options.listen_port;
    server_options.threads = options.threads;
    server_options.shutdown_grace = std::chrono::seconds(options.shutdown_grace_seconds);
    std::unique_ptr<qm::app::ServiceApp> app;
    qm::http::Server server(server_options, [&app](qm::http::Request& req) {
#ifdef QM_STALL_ROUTE
      // Built into a test binary only: a request that never ends, holding the
      // writer, as a runaway handler would.
      if (req.raw.target() == "/test/stall") {
        app->database().write([](qm::db::Session&) {
          for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        });
      }
#endif
      return app->handle(req);
    });
    server.bind();
    // With port 0 the real port is known only now; links in mails need it.
    if (!options.public_url_given) {
      options.public_url = qm::config::listen_url(options.listen_host, server.port());
    }
    app = std::make_unique<qm::app::ServiceApp>(options);
#ifdef QM_STALL_ROUTE
    // Also for the tests alone: while "hold-exports" exists in the data
    // folder, an archive being built waits halfway ("export-building" says
    // that it began), so a test can act in the middle of a build.
    app->exporters().add(
        {"hold",
         {},
         [dir = std::filesystem::path(options.data_dir)](qm::db::Session&, const std::string&) {
           std::ofstream(dir / "export-building") << "building\n";
           for (int i = 0; i < 1200 && std::filesystem::exists(dir / "hold-exports"); ++i) {
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
           }
           return boost::json::value(nullptr);
         }});
#endif
    app->start_background_jobs();
    qm::log::info("listening", {{"address", options.listen_host},
                                {"port", std::to_string(server.port())},
                                {"web_root", options.web_root}});
    if (!server.run()) {
      // Some request is stuck; its thread still uses the app, so nothing may be
      // torn down under it. The database recovers from its journal on next start.
      std::_Exit(kExitStuck);
    }
    qm::log::info("stopped", {});
    return 0;
  } catch (const std::exception& e) {
    qm::log::error("startup_failed", {{"error", e.what()}});
    return 1;
  }
}
