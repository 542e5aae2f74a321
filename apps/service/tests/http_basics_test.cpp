#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/service_process.hpp"

namespace qm::test {
namespace {

TEST(ServiceHttp, HealthAnswersJson) {
  ServiceProcess service;
  auto client = service.client();
  auto res = client.get("/api/v1/health");
  EXPECT_EQ(res.status, 200u);
  EXPECT_NE(res.header("content-type").find("application/json"), std::string::npos);
  EXPECT_EQ(res.json().at("status").as_string(), "ok");
}

TEST(ServiceHttp, UnknownRoutesAndMethodsAnswerProblems) {
  ServiceProcess service;
  auto client = service.client();
  auto missing = client.get("/api/v1/nowhere");
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.code(), "not_found");
  EXPECT_EQ(missing.header("content-type"), "application/problem+json");

  auto wrong_method = client.request("DELETE", "/api/v1/health");
  EXPECT_EQ(wrong_method.status, 405u);
  EXPECT_EQ(wrong_method.code(), "method_not_allowed");
  EXPECT_EQ(wrong_method.header("allow"), "GET");
}

TEST(ServiceHttp, ServesTheWebAppWithFallbackAndNoEscape) {
  namespace fs = std::filesystem;
  const auto root = fs::temp_directory_path() / "qm-webroot-test";
  fs::create_directories(root / "assets");
  std::ofstream(root / "index.html") << "<head><title>Q</title></head><div id=root></div>";
  std::ofstream(root / "assets" / "app-1a2b.js") << "console.log(1)";
  // The page learns that the service serving it is the one to call.
  const std::string page =
      R"(<head><title>Q</title><meta name="quillmoor-api" content="same-origin" /></head>)"
      "<div id=root></div>";
  std::ofstream(root.parent_path() / "qm-secret.txt") << "secret";

  ServiceProcess service({"--web-root", root.string()});
  auto client = service.client();

  auto index = client.get("/");
  EXPECT_EQ(index.status, 200u);
  EXPECT_EQ(index.body, page);
  EXPECT_EQ(index.header("cache-control"), "no-cache");
  EXPECT_EQ(client.get("/index.html").body, page);

  auto script = client.get("/assets/app-1a2b.js");
  EXPECT_EQ(script.header("content-type"), "text/javascript; charset=utf-8");
  EXPECT_NE(script.header("cache-control").find("immutable"), std::string::npos);

  for (const char* target : {"/tools/todo", "/../qm-secret.txt", "/%2e%2e/qm-secret.txt"}) {
    auto res = client.get(target);
    EXPECT_EQ(res.status, 200u) << target;
    EXPECT_EQ(res.body, page) << target;
  }
  fs::remove_all(root);
}

TEST(ServiceHttp, PublishesTheDesktopReleaseManifest) {
  namespace fs = std::filesystem;
  const auto file = fs::temp_directory_path() / "qm-latest-test.json";
  std::ofstream(file) << R"({"version":"1.3.0","platforms":{}})";
  ServiceProcess service({"--desktop-manifest", file.string()});
  auto res = service.client().get("/api/v1/desktop/latest.json");
  EXPECT_EQ(res.status, 200u);
  EXPECT_EQ(res.json().at("version").as_string(), "1.3.0");

  std::ofstream(file) << "not json";
  auto broken = service.client().get("/api/v1/desktop/latest.json");
  EXPECT_EQ(broken.status, 503u);
  EXPECT_FALSE(broken.header("retry-after").empty());
  fs::remove(file);

  ServiceProcess unpublished;
  EXPECT_EQ(unpublished.client().get("/api/v1/desktop/latest.json").status, 404u);
}

TEST(ServiceHttp, StopsCleanlyOnSigterm) {
  ServiceProcess service;
  auto client = service.client();
  EXPECT_EQ(client.get("/api/v1/health").status, 200u);
  EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace qm::test
