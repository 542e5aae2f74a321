/*
 * Implements the blocking test client on Boost.Beast. Each request opens a fresh TCP connection,
 * sends one HTTP/1.1 request carrying the jar's cookies, reads the whole answer and closes.
 * Set-Cookie headers in the answer update the jar, so a sequence of calls on one HttpClient
 * behaves like a browser session. raw bypasses HTTP framing entirely, and HttpResponse::code reads
 * the error code from a JSON body without throwing.
 */
#include "support/http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace qm::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bh = beast::http;
using tcp = asio::ip::tcp;

std::string HttpResponse::code() const {
  boost::system::error_code ec;
  auto v = boost::json::parse(body, ec);
  // A body that is not JSON, or not a JSON object, yields "" instead of an exception, so tests can
  // call code() on any answer.
  if (ec || !v.is_object()) return {};
  auto* c = v.as_object().if_contains("code");
  return c && c->is_string() ? std::string(c->as_string()) : std::string{};
}

std::optional<std::string> HttpClient::cookie(const std::string& name) const {
  auto it = cookies_.find(name);
  if (it == cookies_.end()) return std::nullopt;
  return it->second;
}

HttpResponse HttpClient::request(const std::string& method, const std::string& target,
                                 const std::optional<std::string>& body,
                                 const std::map<std::string, std::string>& headers) {
  asio::io_context ioc;
  tcp::resolver resolver(ioc);
  beast::tcp_stream stream(ioc);
  const auto endpoints = resolver.resolve(host_, std::to_string(port_));
  // With a source address the socket is opened and bound by hand to that address with port 0 (any
  // local port), then connected to the first resolved endpoint only.
  if (!source_address.empty()) {
    const auto remote = endpoints.begin()->endpoint();
    stream.socket().open(remote.protocol());
    stream.socket().bind(tcp::endpoint(asio::ip::make_address(source_address), 0));
    stream.socket().connect(remote);
  } else {
    stream.connect(endpoints);
  }

  // 11 selects HTTP/1.1.
  bh::request<bh::string_body> req{bh::string_to_verb(method), target, 11};
  req.set(bh::field::host, host_ + ":" + std::to_string(port_));
  req.set(bh::field::accept, "application/json");
  // Cookies go out in one header as name=value pairs joined by "; " in the map's key order; with
  // use_cookies off none are sent.
  if (use_cookies && !cookies_.empty()) {
    std::string c;
    for (const auto& [k, v] : cookies_) {
      if (!c.empty()) c += "; ";
      c += k + "=" + v;
    }
    req.set(bh::field::cookie, c);
  }
  // Caller headers are set after the defaults, so they replace Accept or Cookie when given.
  for (const auto& [k, v] : headers) req.set(k, v);
  if (body) {
    req.body() = *body;
    // prepare_payload sets Content-Length from the body; a request without a body gets no payload.
    req.prepare_payload();
  }
  // A service may answer and close before the whole body is sent (a body over
  // its limit, say); the answer is still there to read.
  beast::error_code write_error;
  bh::write(stream, req, write_error);
  if (write_error && write_error != asio::error::broken_pipe &&
      write_error != asio::error::connection_reset) {
    throw beast::system_error(write_error);
  }

  beast::flat_buffer buffer;
  bh::response_parser<bh::string_body> parser;
  // Answers up to 64 MiB are accepted; a larger body makes the read throw.
  parser.body_limit(64 * 1024 * 1024);
  bh::read(stream, buffer, parser);
  auto res = parser.release();

  HttpResponse out;
  out.status = res.result_int();
  out.body = res.body();
  for (const auto& field : res) {
    std::string name(field.name_string());
    // Names are lower-cased so header() lookups work with lower-case names whatever case the
    // service used.
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string value(field.value());
    if (name == "set-cookie") {
      out.set_cookies.push_back(value);
      // The jar keeps only the name=value part before the first ';' and ignores attributes such as
      // Path. A cookie with Max-Age=0 or an empty value is removed instead, as a browser does on a
      // cleared cookie.
      const auto semi = value.find(';');
      const auto pair = value.substr(0, semi);
      const auto eq = pair.find('=');
      if (eq != std::string::npos && use_cookies) {
        const auto cname = pair.substr(0, eq);
        const auto cvalue = pair.substr(eq + 1);
        const bool expired = value.find("Max-Age=0") != std::string::npos || cvalue.empty();
        if (expired)
          cookies_.erase(cname);
        else
          cookies_[cname] = cvalue;
      }
    }
    auto& slot = out.headers[name];
    // A repeated header is joined with a newline, e.g. two Set-Cookie lines become one value with
    // "\n" between them.
    slot = slot.empty() ? value : slot + "\n" + value;
  }
  beast::error_code ec;
  // Shutdown errors are ignored, since the answer is already read and the service may have closed
  // first.
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return out;
}

HttpResponse HttpClient::send_json(const std::string& method, const std::string& target,
                                   const boost::json::value& body,
                                   const std::map<std::string, std::string>& headers) {
  auto h = headers;
  // emplace leaves a Content-Type the caller already gave.
  h.emplace("Content-Type", "application/json");
  return request(method, target, boost::json::serialize(body), h);
}

std::string HttpClient::raw(const std::string& bytes) {
  asio::io_context ioc;
  tcp::resolver resolver(ioc);
  tcp::socket socket(ioc);
  asio::connect(socket, resolver.resolve(host_, std::to_string(port_)));
  asio::write(socket, asio::buffer(bytes));
  // Closing the sending side marks the request complete. Then everything is read until the service
  // closes, and the last bytes are appended before the loop stops on any error, end of stream
  // included.
  socket.shutdown(tcp::socket::shutdown_send);
  std::string out;
  boost::system::error_code ec;
  std::array<char, 4096> buf{};
  for (;;) {
    const auto n = socket.read_some(asio::buffer(buf), ec);
    out.append(buf.data(), n);
    if (ec) break;
  }
  return out;
}

}  // namespace qm::test
