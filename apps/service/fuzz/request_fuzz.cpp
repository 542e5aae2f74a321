// Feeds arbitrary bytes through the path a request takes: HTTP parsing,
// routing, JSON decoding, authentication, validation and the answer. Any crash,
// sanitizer report or 500 answer is a finding.
#include <unistd.h>

#include <boost/beast/http.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/service_app.hpp"
#include "crypto/crypto.hpp"
#include "log/log.hpp"

namespace {

qm::app::ServiceApp& app() {
  static std::unique_ptr<qm::app::ServiceApp> instance = [] {
    qm::crypto::init();
    qm::log::set_level("off");
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qm-fuzz-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(dir);
    qm::config::Options options;
    options.data_dir = dir.string();
    options.mail_dir = (dir / "mail").string();
    options.public_url = "http://127.0.0.1:8787";
    options.allow_origins = {"http://web.test"};
    return std::make_unique<qm::app::ServiceApp>(options);
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bh = boost::beast::http;
  bh::request_parser<bh::string_body> parser;
  parser.eager(true);
  parser.body_limit(1024 * 1024);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  if (ec || !parser.is_done()) return 0;
  qm::http::Request request;
  request.raw = parser.release();
  request.client_address = "127.0.0.1";
  const auto response = app().handle(request);
  if (response.result_int() >= 500) std::abort();
  return 0;
}
