// Feeds arbitrary bytes through the path a request takes: HTTP parsing,
// routing, JSON decoding, authentication, validation and the answer. Any crash,
// sanitizer report or 500 answer is a finding.
//
// An input starting with byte 0x01 is a signed-in write instead, so the fuzzer
// reaches the tools' rules and the mutation batch, not only the sign-in gate:
//   0x01, a byte choosing the route, a path parameter, "\n", the JSON body.
#include <unistd.h>

#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/service_app.hpp"
#include "base/crypto/crypto.hpp"
#include "base/log/log.hpp"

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

namespace bh = boost::beast::http;

qm::http::Response send(bh::verb method, const std::string& target, const std::string& body,
                        const std::vector<std::pair<std::string, std::string>>& headers) {
  qm::http::Request request;
  request.raw.method(method);
  request.raw.target(target);
  request.raw.version(11);
  for (const auto& [name, value] : headers) request.raw.set(name, value);
  if (!body.empty()) request.raw.set(bh::field::content_type, "application/json");
  request.raw.body() = body;
  request.raw.prepare_payload();
  request.client_address = "127.0.0.1";
  return app().handle(request);
}

// "name=value" of a Set-Cookie header.
std::pair<std::string, std::string> cookie_of(std::string_view header) {
  const auto pair = header.substr(0, header.find(';'));
  const auto eq = pair.find('=');
  return {std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1))};
}

// The bearer header of one account, registered the way the browser does it.
const std::string& bearer() {
  static const std::string header = [] {
    const auto csrf = send(bh::verb::get, "/sanctum/csrf-cookie", "", {});
    std::string cookies, xsrf;
    for (const auto& field : csrf) {
      if (field.name() != bh::field::set_cookie) continue;
      const auto [name, value] = cookie_of(field.value());
      if (!cookies.empty()) cookies += "; ";
      cookies += name + "=" + value;
      if (name == "XSRF-TOKEN") xsrf = value;
    }
    const std::string password = "fuzzing password";
    const auto registered =
        send(bh::verb::post, "/api/v1/auth/register",
             R"({"email":"fuzz@example.test","password":")" + password +
                 R"(","password_confirmation":")" + password +
                 R"(","locale":"en","timezone":"Europe/Berlin","accept_terms":true})",
             {{"Cookie", cookies}, {"X-XSRF-TOKEN", xsrf}});
    if (registered.result_int() != 201) std::abort();
    const auto token = send(
        bh::verb::post, "/api/v1/auth/token",
        R"({"email":"fuzz@example.test","password":")" + password + R"(","device_name":"fuzz"})",
        {});
    const auto answer = boost::json::parse(token.body());
    return "Bearer " + std::string(answer.at("data").at("token").as_string());
  }();
  return header;
}

// A signed-in write: the route by the first byte, then a path parameter
// line, then the body.
void signed_in_write(std::string_view input) {
  if (input.empty()) return;
  const auto choice = static_cast<unsigned char>(input.front());
  input.remove_prefix(1);
  const auto cut = input.find('\n');
  const std::string param(input.substr(0, cut));
  const std::string body(cut == std::string_view::npos ? std::string_view{}
                                                       : input.substr(cut + 1));
  const std::string habit = "/api/v1/habits/0190f4a2-7c1e-7a3b-9c4d-000000000001";
  const std::string todo = "/api/v1/todo/todos/0190f4a2-7c1e-7a3b-9c4d-000000000002";
  struct Route {
    bh::verb method;
    std::string target;
  };
  const Route routes[] = {
      {bh::verb::post, "/api/v1/sync/mutations"},
      {bh::verb::put, habit},
      {bh::verb::put, habit + "/schedules/0190f4a2-7c1e-7a3b-9c4d-000000000003"},
      {bh::verb::put, habit + "/entries/" + param},
      {bh::verb::put, "/api/v1/habits/order"},
      {bh::verb::post, habit + "/archive"},
      {bh::verb::post, habit + "/restore"},
      {bh::verb::delete_, habit},
      {bh::verb::put, todo},
      {bh::verb::patch, todo},
      {bh::verb::delete_, todo},
      {bh::verb::put, "/api/v1/" + param},
  };
  const auto& route = routes[choice % std::size(routes)];
  std::vector<std::pair<std::string, std::string>> headers{{"Authorization", bearer()}};
  // Half the writes carry the parameter as their mutation id, repeats included.
  if (choice & 0x80) headers.emplace_back("Idempotency-Key", param);
  const auto response = send(route.method, route.target, body, headers);
  if (response.result_int() >= 500) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 0x01) {
    signed_in_write({reinterpret_cast<const char*>(data) + 1, size - 1});
    return 0;
  }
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
