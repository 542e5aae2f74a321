/*
 * Test helpers that drive the service over HTTP and read the mail it sends. Browser keeps a cookie
 * session and echoes the XSRF-TOKEN cookie back as a header, so an XSRF cookie must already be
 * present, which register_account and login arrange by calling csrf(). BearerDevice signs in once
 * for a token and attaches it to every request. The remaining helpers build request bodies, poll a
 * folder of .eml files for messages and links, and make fixed-form ids and URL targets.
 */
#include "support/accounts.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qm::test {

// When the XSRF-TOKEN cookie is absent, the request goes out without the X-XSRF-TOKEN header.
HttpResponse Browser::write(const std::string& method, const std::string& path,
                            const boost::json::value& body) {
  std::map<std::string, std::string> headers;
  if (auto token = http.cookie("XSRF-TOKEN")) headers["X-XSRF-TOKEN"] = *token;
  return http.send_json(method, path, body, headers);
}

boost::json::object registration(const std::string& email, const std::string& password,
                                 const std::string& locale) {
  // The confirmation always equals the password, and the name and timezone are fixed, so only
  // email, password and locale vary between callers.
  return {{"name", "Ada"},        {"email", email},
          {"password", password}, {"password_confirmation", password},
          {"locale", locale},     {"timezone", "Europe/Berlin"},
          {"accept_terms", true}};
}

HttpResponse Browser::register_account(const std::string& email, const std::string& password,
                                       const std::string& locale) {
  // The cookie is fetched anew before every registration, unlike login, which reuses one already
  // held.
  csrf();
  return write("POST", "/api/v1/auth/register", registration(email, password, locale));
}

HttpResponse Browser::login(const std::string& email, const std::string& password, bool remember) {
  if (!http.cookie("XSRF-TOKEN")) csrf();
  return write(
      "POST", "/api/v1/auth/login",
      boost::json::object{{"email", email}, {"password", password}, {"remember", remember}});
}

// The client arrives by value, so switching off cookies here leaves the caller's client untouched.
std::string token_for(HttpClient client, const std::string& email, const std::string& password) {
  client.use_cookies = false;
  const boost::json::object body{
      {"email", email}, {"password", password}, {"device_name", "Test device"}};
  auto res = client.send_json("POST", "/api/v1/auth/token", body);
  // Several processes on one SQLite file can find its writer taken; the
  // service answers 503 and a client asks again, as the app does.
  for (int tries = 0; res.status == 503 && tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    res = client.send_json("POST", "/api/v1/auth/token", body);
  }
  // The retry loop allows up to 100 extra attempts 50 ms apart, about five seconds; any final
  // status other than 201, including a last 503, throws with the response body.
  if (res.status != 201) throw std::runtime_error("token sign-in failed: " + res.body);
  // at() throws if the response lacks data or token.
  return std::string(res.json().at("data").at("token").as_string());
}

// The token comes from a separate client copy, and this client ignores cookies, so only the bearer
// header authenticates its requests.
BearerDevice::BearerDevice(const ServiceProcess& service, const std::string& email,
                           const std::string& password)
    : http(service.client()),
      auth{{"Authorization", "Bearer " + token_for(service.client(), email, password)}} {
  http.use_cookies = false;
}

HttpResponse BearerDevice::send(const std::string& method, const std::string& path,
                                const boost::json::value& body,
                                const std::string& idempotency_key) {
  // Headers are copied from auth so an idempotency key never sticks to later requests; an empty
  // key leaves the header out.
  auto headers = auth;
  if (!idempotency_key.empty()) headers["Idempotency-Key"] = idempotency_key;
  return http.send_json(method, path, body, headers);
}

boost::json::object mutation(const std::string& id, const std::string& method,
                             const std::string& path, boost::json::value body) {
  // client_time is fixed, so every mutation carries the same timestamp.
  return {{"mutation_id", id},
          {"method", method},
          {"path", path},
          {"body", std::move(body)},
          {"client_time", "2026-12-13T10:00:00.000Z"}};
}

std::vector<Mail> read_mails(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A missing folder yields an empty list rather than an error.
  if (std::filesystem::exists(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
  }
  // Names start with a time-ordered id, so name order is sending order.
  std::sort(files.begin(), files.end());
  std::vector<Mail> out;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto text = ss.str();
    Mail m;
    // Headers end at the first blank CRLF line; without one, the whole text is scanned as headers
    // and the body is empty.
    const auto split = text.find("\r\n\r\n");
    std::istringstream headers(text.substr(0, split));
    std::string line;
    while (std::getline(headers, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A repeated header overwrites the earlier value.
      if (line.rfind("To: ", 0) == 0) m.to = line.substr(4);
      if (line.rfind("Subject: ", 0) == 0) m.subject = line.substr(9);
    }
    m.body = split == std::string::npos ? "" : text.substr(split + 4);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<Mail> wait_for_mails(const std::filesystem::path& folder, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto mails = read_mails(folder);
    // After ten seconds the mails found so far are returned even if fewer than count, so callers
    // must check the size.
    if (mails.size() >= count || std::chrono::steady_clock::now() > deadline) return mails;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string link_in_last_mail(const std::filesystem::path& folder, const std::string& to,
                              const std::string& prefix) {
  // Mail leaves through a queue just after the request; give it a moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    auto mails = read_mails(folder);
    // Walking from the newest mail means the latest matching message to that address wins.
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
      if (it->to != to) continue;
      const auto at = it->body.find(prefix);
      if (at == std::string::npos) continue;
      // The link ends at CR, LF or space; with none, substr takes the rest of the body.
      const auto end = it->body.find_first_of("\r\n ", at);
      return it->body.substr(at, end - at);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  throw std::runtime_error("no mail to " + to + " with a link " + prefix);
}

std::string test_uuid(long n) {
  char buf[40];
  // The last group is zero-padded to twelve digits, e.g. n = 42 ends in 000000000042.
  std::snprintf(buf, sizeof buf, "0190f4a2-7c1e-7a3b-9c4d-%012ld", n);
  return buf;
}

std::string target_of(const std::string& url) {
  const auto scheme = url.find("://");
  const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

}  // namespace qm::test
