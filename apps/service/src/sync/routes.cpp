#include "sync/routes.hpp"

#include <cstdlib>

#include "accounts/rules.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"
#include "base/text/field_messages.hpp"
#include "base/util/clock.hpp"

namespace qm::sync {

namespace bh = boost::beast::http;
namespace json = boost::json;

std::optional<std::string> normalize_mutation_path(std::string_view path) {
  auto normal = http::normalize_path(path);
  if (normal && normal->rfind("/api/v1/", 0) == 0) normal->erase(0, 7);
  return normal;
}

bool is_batchable(std::string_view path) {
  static constexpr std::string_view kPrefixes[] = {"/habits",    "/finance", "/dashboard", "/study",
                                                   "/study-log", "/wins",    "/burn",      "/todo",
                                                   "/pocket",    "/gifts",   "/cornell"};
  for (const auto prefix : kPrefixes) {
    if (path == prefix) return true;
    if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix &&
        path[prefix.size()] == '/') {
      return true;
    }
  }
  return false;
}

namespace {

json::value body_json(const http::Response& res) {
  if (res.body().empty()) return nullptr;
  boost::system::error_code ec;
  auto v = json::parse(res.body(), ec);
  return ec ? json::value(nullptr) : v;
}

json::object result(const WireMutation& m, std::string_view outcome, unsigned status,
                    json::value body, bool replayed) {
  return {{"mutation_id", m.mutation_id},
          {"outcome", outcome},
          {"status", status},
          {"body", std::move(body)},
          {"replayed", replayed}};
}

json::object problem_body(unsigned status, const std::string& code, const std::string& title,
                          const std::string& detail) {
  return {{"type", "urn:quillmoor:problem:" + code},
          {"title", title},
          {"status", status},
          {"code", code},
          {"detail", detail}};
}

// One entry as read: the mutation, or why it cannot be run.
struct BatchEntry {
  WireMutation mutation;
  http::FieldErrors errors;
};

BatchEntry decode_entry(const json::value& value) {
  BatchEntry out;
  auto& m = out.mutation;
  const auto* entry = value.if_object();
  if (!entry) {
    out.errors["mutation"] = {"Each mutation is an object."};
    return out;
  }
  auto text = [&](const char* key, std::size_t max) -> std::string {
    const auto* v = entry->if_contains(key);
    if (!v || !v->is_string() || v->as_string().empty() || v->as_string().size() > max) {
      out.errors[key] = {std::string("A text ") + key + " of at most " + std::to_string(max) +
                         " characters is expected."};
      return {};
    }
    return std::string(v->as_string());
  };
  m.mutation_id = text("mutation_id", 128);
  if (const auto* id = entry->if_contains("mutation_id"); id && id->is_string()) {
    // Even a refused id names its result, so the device can find it.
    m.mutation_id = std::string(id->as_string());
  }
  m.method = text("method", 8);
  const auto path = text("path", 2048);
  const auto client_time = text("client_time", 64);
  if (!m.method.empty() && m.method != "POST" && m.method != "PUT" && m.method != "PATCH" &&
      m.method != "DELETE") {
    out.errors["method"] = {"The method is one of POST, PUT, PATCH and DELETE."};
  }
  if (!client_time.empty()) {
    m.client_time = util::parse_iso(client_time);
    if (!m.client_time) out.errors["client_time"] = {"An ISO-8601 time is expected."};
  }
  if (!path.empty()) {
    auto normal = normalize_mutation_path(path);
    if (!normal) {
      out.errors["path"] = {"This path is not valid."};
    } else {
      // A query or fragment has no place in a queued change.
      m.path = path.find_first_of("?#") == std::string::npos ? std::move(*normal) : "";
    }
  }
  if (const auto* b = entry->if_contains("body")) m.body = *b;
  return out;
}

// Reads the batch; only a body that is no batch at all fails as a whole.
// Each entry is checked on its own: a malformed one is refused alone.
std::vector<BatchEntry> decode_batch(const json::object& body) {
  const auto* list = body.if_contains("mutations");
  if (!list || !list->is_array()) {
    throw http::ProblemError(
        http::validation_failed({{"mutations", {"A list of mutations is expected."}}}));
  }
  const auto& entries = list->as_array();
  if (entries.size() > kMaxBatch) {
    throw http::ProblemError(http::validation_failed(
        {{"mutations", {"At most " + std::to_string(kMaxBatch) + " mutations fit in a batch."}}}));
  }
  std::vector<BatchEntry> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(decode_entry(e));
  return out;
}

json::value problem_json(const http::Problem& problem, text::Language language) {
  return body_json(http::problem_response(problem, 11, true, language));
}

}  // namespace

void register_routes(http::Router& router, app::Services& s, const FeedRegistry& feed,
                     MutationRunner runner) {
  router.add(bh::verb::post, "/api/v1/sync/mutations", [&s, runner](http::Request& req) {
    s.auth.require_user(req);
    const auto batch = decode_batch(http::parse_object_body(req));
    const auto language = http::request_language(req);
    json::array results;
    // One transaction for the batch, a savepoint per entry: a crash part-way
    // applies none of it, so the device's retry applies each entry once.
    s.db.write([&](db::Session&) {
      for (const auto& entry : batch) {
        const auto& m = entry.mutation;
        if (!entry.errors.empty()) {
          results.push_back(result(m, "rejected", 422,
                                   problem_json(http::validation_failed(entry.errors), language),
                                   false));
          continue;
        }
        if (m.path.empty() || !is_batchable(m.path)) {
          results.push_back(result(
              m, "rejected", 422,
              problem_body(
                  422, "sync_mutation_not_allowed", "Not allowed in a batch",
                  text::localize("Send this change directly with its Idempotency-Key.", language)),
              false));
          continue;
        }
        try {
          auto answer = runner(req, m);
          const auto status = answer.response.result_int();
          const auto outcome = status < 300 ? "applied" : "rejected";
          results.push_back(
              result(m, outcome, status, body_json(answer.response), answer.replayed));
        } catch (const db::DatabaseError& e) {
          if (e.kind() != db::DatabaseError::Kind::busy) throw;
          // Storage is busy: this and everything after it waits for the retry.
          results.push_back(result(m, "retry", 503, nullptr, false));
          break;
        } catch (const std::exception& e) {
          // The entry's own savepoint is gone; the others still count.
          log::error("mutation_failed", {{"path", m.path}, {"error", e.what()}});
          results.push_back(result(m, "rejected", 500,
                                   problem_body(500, "server_error", "Server error", ""), false));
        }
      }
    });
    return http::json_data(req, std::move(results));
  });

  router.add(bh::verb::get, "/api/v1/sync/changes", [&s, &feed](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto since_text = req.query_value("since").value_or("");
    const auto since = util::parse_iso(since_text);
    if (!since) {
      throw http::ProblemError(
          http::validation_failed({{"since", {"An ISO-8601 time is expected."}}}));
    }
    const auto cursor = util::format_utc(*since);
    std::size_t limit = kFeedPageRows;
    if (auto text = req.query_value("limit")) {
      char* end = nullptr;
      const auto n = std::strtol(text->c_str(), &end, 10);
      if (text->empty() || *end != '\0' || n < 1 || n > static_cast<long>(kFeedPageRows)) {
        throw http::ProblemError(
            http::validation_failed({{"limit", {"A page holds 1 to 500 rows."}}}));
      }
      limit = static_cast<std::size_t>(n);
    }
    auto page = s.db.read_value<ChangePage>(
        [&](db::Session& db) { return read_changes(db, feed, user, cursor, limit); });
    json::object body{{"data", std::move(page.data)},
                      {"meta", {{"next_since", page.next_since}, {"has_more", page.has_more}}}};
    return http::json_body(req, body);
  });
}

}  // namespace qm::sync
