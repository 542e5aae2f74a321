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

// Refusals of to-do, habit and batch writes name each field in the caller's
// language, and the detail repeats the first field message.
TEST(ServiceErrors, FieldMessagesFollowTheCallersLanguage) {
  ServiceProcess service;
  Browser b(service.client());
  ASSERT_EQ(b.register_account("languages@example.test").status, 201u);
  const auto xsrf = *b.http.cookie("XSRF-TOKEN");
  const std::string todo = "/api/v1/todo/todos/0190b5e4-7d3a-7c11-8a00-00000000a001";
  const std::string habit = "/api/v1/habits/0190b5e4-7d3a-7c11-8a00-00000000b001";
  const std::string schedule = habit + "/schedules/0190b5e4-7d3a-7c11-8a00-00000000b002";
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    bool batched;  // the refusal sits in the batch's first result
    const char* code;
    const char* field;
    const char* english;
    const char* german;
  } cases[] = {
      {"PUT", todo, R"({"title":"  "})", false, "validation_failed", "title",
       "Please fill in this field.", "Bitte fülle dieses Feld aus."},
      {"PUT", todo, R"({"title":"Tea","priority":"urgent"})", false, "validation_failed",
       "priority", "The priority is one of high, normal and low.",
       "Die Priorität ist high, normal oder low."},
      {"PUT", todo, R"({"title":"Tea","due_time":"10:00"})", false, "todo_time_without_day",
       "due_time", "A time needs a day.", "Eine Uhrzeit braucht einen Tag."},
      {"PUT", habit, R"({"name":"Read","start_date":"2026-02-30"})", false, "validation_failed",
       "start_date", "Please enter a valid date.", "Bitte gib ein gültiges Datum ein."},
      {"PUT", habit, R"({"name":"Read","start_date":"2026-02-01","waiting":"yes"})", false,
       "validation_failed", "waiting", "True or false is expected.",
       "Hier wird true oder false erwartet."},
      {"PUT", schedule, R"({"frequency":"hourly","effective_from":"2026-02-01"})", false,
       "validation_failed", "frequency", "Please choose daily, weekly or monthly.",
       "Bitte wähle täglich, wöchentlich oder monatlich."},
      // The account forms.
      {"POST", "/api/v1/auth/register",
       R"({"email":"new@example.test","password":"short","password_confirmation":"short",)"
       R"("locale":"en","timezone":"Europe/Berlin","accept_terms":true})",
       false, "validation_failed", "password", "Use at least 10 characters.",
       "Verwende mindestens 10 Zeichen."},
      {"POST", "/api/v1/auth/register",
       R"({"email":"languages@example.test","password":"correct horse battery",)"
       R"("password_confirmation":"correct horse battery","locale":"en",)"
       R"("timezone":"Europe/Berlin","accept_terms":true})",
       false, "email_taken", "email", "This email address is already in use.",
       "Diese E-Mail-Adresse wird bereits verwendet."},
      {"POST", "/api/v1/auth/token",
       R"({"email":"languages@example.test","password":"not the password","device_name":"Pad"})",
       false, "validation_failed", "email", "The email address or password is not correct.",
       "E-Mail-Adresse oder Passwort stimmen nicht."},
      {"POST", "/api/v1/sync/mutations", R"({"mutations":{}})", false, "validation_failed",
       "mutations", "A list of mutations is expected.",
       "Hier wird eine Liste von Änderungen erwartet."},
      {"POST", "/api/v1/sync/mutations",
       R"({"mutations":[{"mutation_id":"m-1","method":"GET","path":"/todo/todos/x",)"
       R"("client_time":"2026-02-01T08:00:00Z"}]})",
       true, "validation_failed", "method", "The method is one of POST, PUT, PATCH and DELETE.",
       "Die Methode ist POST, PUT, PATCH oder DELETE."},
      // A refusal from the tool behind a batch entry speaks the batch's language too.
      {"POST", "/api/v1/sync/mutations",
       R"({"mutations":[{"mutation_id":"MID","method":"PUT",)"
       R"("path":"/todo/todos/0190b5e4-7d3a-7c11-8a00-00000000a002",)"
       R"("client_time":"2026-02-01T08:00:00Z","body":{"title":""}}]})",
       true, "validation_failed", "title", "Please fill in this field.",
       "Bitte fülle dieses Feld aus."},
  };
  int run = 0;
  for (const auto& c : cases) {
    for (const auto& [accept, expected] :
         {std::pair{"en-GB,en;q=0.8", c.english}, std::pair{"de-DE,de;q=0.9,en;q=0.5", c.german}}) {
      auto body = c.body;
      // A fresh id per send, so the second language is not answered from the first.
      if (const auto at = body.find("MID"); at != std::string::npos) {
        body.replace(at, 3, "0190b5e4-7d3a-7c11-8a00-0000000c000" + std::to_string(++run));
      }
      const auto res = b.http.request(c.method, c.path, body,
                                      {{"X-XSRF-TOKEN", xsrf},
                                       {"Content-Type", "application/json"},
                                       {"Accept-Language", accept}});
      const auto what = std::string(c.method) + " " + c.path + " " + accept;
      ASSERT_EQ(res.status, c.batched ? 200u : 422u) << what << " " << res.body;
      auto problem = res.json().as_object();
      if (c.batched) problem = problem.at("data").at(0).at("body").as_object();
      EXPECT_EQ(problem.at("code").as_string(), c.code) << what;
      EXPECT_EQ(problem.at("errors").at(c.field).at(0).as_string(), expected) << what;
      EXPECT_EQ(problem.at("detail").as_string(), expected) << what;
    }
  }
}

}  // namespace
}  // namespace qm::test
