#include <gtest/gtest.h>

#include "support/accounts.hpp"
#include "support/service_process.hpp"

namespace qm::test {
namespace {

// Client mistakes answer problem details with a known code, never a 500.
TEST(ServiceErrors, BadRequestsAnswerProblemDetails) {
  ServiceProcess service;
  Browser b(service.client());
  ASSERT_EQ(b.register_account("errors@example.test").status, 201u);
  const auto xsrf = *b.http.cookie("XSRF-TOKEN");
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    unsigned status;
    const char* code;
  } cases[] = {
      {"PATCH", "/api/v1/me", "{not json", 400, "bad_request"},
      {"PATCH", "/api/v1/me", "[1,2,3]", 400, "bad_request"},
      {"PATCH", "/api/v1/me", "", 400, "bad_request"},
      {"PATCH", "/api/v1/me", R"({"font_scale":"large"})", 422, "validation_failed"},
      {"PATCH", "/api/v1/me", std::string(2 * 1024 * 1024, ' '), 413, "payload_too_large"},
      {"PATCH", "/api/v1/me", std::string(300, '['), 400, "bad_request"},
      {"GET", "/api/v1/nope", "", 404, "not_found"},
      {"PUT", "/api/v1/me", "{}", 405, "method_not_allowed"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> headers{{"X-XSRF-TOKEN", xsrf},
                                               {"Content-Type", "application/json"}};
    auto res = b.http.request(c.method, c.path,
                              c.body.empty() ? std::nullopt : std::optional(c.body), headers);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 20);
    EXPECT_EQ(res.code(), c.code) << c.body.substr(0, 20);
    EXPECT_EQ(res.header("content-type"), "application/problem+json");
  }
  auto anonymous = service.client().get("/api/v1/me");
  EXPECT_EQ(anonymous.status, 401u);
  EXPECT_EQ(anonymous.code(), "unauthenticated");

  // Garbage on the wire gets a 400 and the service keeps serving.
  const auto raw = service.client().raw("GARBAGE \x01\x02 HTTP/9.9\r\n\r\n");
  EXPECT_NE(raw.find(" 400 "), std::string::npos) << raw;
  EXPECT_EQ(service.client().get("/api/v1/health").status, 200u);
  EXPECT_EQ(service.log_text().find("handler_failed"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
