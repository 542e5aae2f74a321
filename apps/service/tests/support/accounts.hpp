#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/http_client.hpp"
#include "support/service_process.hpp"

namespace qm::test {

// A browser-like caller: cookie jar, CSRF token fetched and repeated the way
// the web app does it.
class Browser {
 public:
  explicit Browser(HttpClient client) : http(std::move(client)) {}

  HttpResponse csrf() { return http.get("/sanctum/csrf-cookie"); }
  HttpResponse write(const std::string& method, const std::string& path,
                     const boost::json::value& body = boost::json::object{});
  HttpResponse get(const std::string& path) { return http.get(path); }
  // Registers (fetching the CSRF cookie first) and stays signed in.
  HttpResponse register_account(const std::string& email,
                                const std::string& password = "correct horse battery",
                                const std::string& locale = "en");
  HttpResponse login(const std::string& email, const std::string& password, bool remember = true);

  HttpClient http;
};

boost::json::object registration(const std::string& email, const std::string& password,
                                 const std::string& locale = "en");

// Bearer-mode sign-in as the desktop program does it; returns the token.
std::string token_for(HttpClient client, const std::string& email, const std::string& password);

// The password every account of the service tests is registered with.
inline const std::string kTestPassword = "correct horse battery";

// A signed-in device in bearer mode, as the desktop program is: no cookies,
// the token in every request.
class BearerDevice {
 public:
  BearerDevice(const ServiceProcess& service, const std::string& email,
               const std::string& password = kTestPassword);

  // `path` is the whole target; a key is sent as Idempotency-Key.
  HttpResponse send(const std::string& method, const std::string& path,
                    const boost::json::value& body, const std::string& idempotency_key = {});
  HttpResponse get(const std::string& path) { return http.get(path, auth); }

  HttpClient http;
  std::map<std::string, std::string> auth;
};

// One entry of a POST /sync/mutations batch.
boost::json::object mutation(const std::string& id, const std::string& method,
                             const std::string& path, boost::json::value body = nullptr);

// A fresh service with two registered accounts, ada@example.test and bob@example.test.
class TwoAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* email : {"ada@example.test", "bob@example.test"}) {
      Browser b(service.client());
      ASSERT_EQ(b.register_account(email, kTestPassword).status, 201u);
    }
  }
  ServiceProcess service;
};

struct Mail {
  std::string to;
  std::string subject;
  std::string body;
};
std::vector<Mail> read_mails(const std::filesystem::path& folder);
// The mails once there are at least `count` (mail leaves through a queue), or
// what there is after 10 s.
std::vector<Mail> wait_for_mails(const std::filesystem::path& folder, std::size_t count);
// The first link in the newest mail to `to` that starts with `prefix`, waiting
// up to 10 s for it.
std::string link_in_last_mail(const std::filesystem::path& folder, const std::string& to,
                              const std::string& prefix);

// A fixed, valid record id numbered n, so tests can name their rows.
std::string test_uuid(long n);

// Splits "http://host:port/path?query" into the target "/path?query".
std::string target_of(const std::string& url);

}  // namespace qm::test
