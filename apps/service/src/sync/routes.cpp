/*
 * Serves a device's sync traffic: a POST that runs a batch of queued mutations, and a GET that
 * pages through the account's changes since a time. Entries of a batch are decoded one by one, and
 * a malformed or non-batchable entry is rejected with its own result. The rest go through the
 * runner inside one account write, with BatchAnswers carrying earlier answers in and new ones out
 * until store writes them before the commit. The change feed checks since and limit, then reads
 * one page through read_changes.
 */
#include "sync/routes.hpp"

#include <cstdlib>

#include "accounts/rules.hpp"
#include "base/http/body_reader.hpp"
#include "base/http/json.hpp"
#include "base/http/problem.hpp"
#include "base/http/url.hpp"
#include "base/log/log.hpp"
#include "base/text/field_messages.hpp"
#include "base/util/clock.hpp"
#include "sync/answers.hpp"
#include "sync/clock.hpp"

namespace qm::sync {

namespace bh = boost::beast::http;
namespace json = boost::json;

std::optional<std::string> normalize_mutation_path(std::string_view path) {
  auto normal = http::normalize_path(path);
  if (normal && normal->rfind("/api/v1/", 0) == 0) normal->erase(0, 7);
  return normal;
}

bool is_batchable(std::string_view path, const std::vector<std::string>& roots) {
  for (const std::string_view prefix : roots) {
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
  // A body with no text, as a 204 has, is answered as null; text that does not parse is also null
  // rather than failing the batch.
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
  std::optional<http::Problem> refusal;
};

BatchEntry decode_entry(const json::value& value) {
  BatchEntry out;
  auto& m = out.mutation;
  const auto* entry = value.if_object();
  if (!entry) {
    // The mutation stays empty, so this result carries an empty mutation_id.
    out.refusal = http::validation_failed({{"mutation", {"Each mutation is an object."}}});
    return out;
  }
  http::BodyReader r(*entry);
  auto text = [&](const char* key, std::size_t max) {
    return r
        .text(key, max,
              std::string("A text ") + key + " of at most " + std::to_string(max) +
                  " characters is expected.")
        .value_or("");
  };
  m.mutation_id = text("mutation_id", 128);
  // text() records a refusal for a missing or over-long id, yet the raw string still replaces its
  // fallback: a 200-character id is refused and echoed whole.
  if (const auto* id = r.member("mutation_id"); id && id->is_string()) {
    // Even a refused id names its result, so the device can find it.
    m.mutation_id = std::string(id->as_string());
  }
  m.method = text("method", 8);
  const auto path = text("path", 2048);
  const auto client_time = text("client_time", 64);
  if (!m.method.empty() && m.method != "POST" && m.method != "PUT" && m.method != "PATCH" &&
      m.method != "DELETE") {
    r.fail("method", "The method is one of POST, PUT, PATCH and DELETE.");
  }
  if (!client_time.empty()) {
    m.client_time = util::parse_iso(client_time);
    if (!m.client_time) r.fail("client_time", "An ISO-8601 time is expected.");
  }
  if (!path.empty()) {
    auto normal = normalize_mutation_path(path);
    if (!normal) {
      r.fail("path", "This path is not valid.");
    } else {
      // A query or fragment has no place in a queued change.
      m.path = path.find_first_of("?#") == std::string::npos ? std::move(*normal) : "";
    }
  }
  if (const auto* b = r.member("body")) m.body = *b;
  // Every field failure above gathers into one refusal; the mutation keeps what was read so its
  // result can still name it.
  out.refusal = r.refusal();
  return out;
}

// Reads the batch; only a body that is no batch at all fails as a whole.
// Each entry is checked on its own: a malformed one is refused alone.
std::vector<BatchEntry> decode_batch(const json::object& body) {
  http::BodyReader r(body);
  const auto* list = r.member("mutations");
  if (!list || !list->is_array()) r.fail("mutations", "A list of mutations is expected.");
  // A missing or non-array mutations ends the request here, before list is dereferenced below.
  r.finish();
  const auto& entries = list->as_array();
  // Too many entries fail the whole batch, e.g. 101 entries, without running any of them.
  if (entries.size() > kMaxBatch) {
    r.fail("mutations", "At most " + std::to_string(kMaxBatch) + " mutations fit in a batch.");
    r.finish();
  }
  std::vector<BatchEntry> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(decode_entry(e));
  return out;
}

json::value problem_json(const http::Problem& problem, text::Language language) {
  // The refusal is rendered as the problem response a request would get and its JSON body lifted
  // out for the entry's result.
  return body_json(http::problem_response(problem, 11, true, language));
}

}  // namespace

void register_routes(http::Router& router, app::Services& s, const FeedRegistry& feed,
                     const std::vector<std::string>& roots, MutationRunner runner) {
  // roots is captured by reference, so batch roots added after registration still count; runner is
  // copied into the handler.
  router.add(bh::verb::post, "/api/v1/sync/mutations", [&s, &roots, runner](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto request = http::parse_object_body(req);
    const auto batch = decode_batch(request);
    const bool compact = wants_compact(request);
    const auto language = http::request_language(req);
    json::array results;
    // One transaction for the batch, a savepoint per entry: a crash part-way
    // applies none of it, so the device's retry applies each entry once.
    write_account(s.db, user, [&](db::Session& db) {
      // The records of the batch's ids, read at once under the account's lock.
      std::vector<std::string> ids;
      for (const auto& entry : batch) {
        // Refused entries are not looked up: their id may be missing or over-long.
        if (!entry.refusal) ids.push_back(entry.mutation.mutation_id);
      }
      BatchAnswers answers(db, user, ids);
      for (const auto& entry : batch) {
        const auto& m = entry.mutation;
        if (entry.refusal) {
          results.push_back(
              result(m, "rejected", 422, problem_json(*entry.refusal, language), false));
          continue;
        }
        // An empty path covers both a path with a query or fragment and a missing one.
        if (m.path.empty() || !is_batchable(m.path, roots)) {
          results.push_back(result(
              m, "rejected", 422,
              problem_body(
                  422, "sync_mutation_not_allowed", "Not allowed in a batch",
                  text::localize("Send this change directly with its Idempotency-Key.", language)),
              false));
          continue;
        }
        try {
          auto answer = runner(req, m, compact, answers);
          const auto status = answer.response.result_int();
          // Any status below 300 counts as applied, e.g. 201; a 409 is rejected, and its body and
          // replayed flag pass through as the runner gave them.
          const auto outcome = status < 300 ? "applied" : "rejected";
          results.push_back(
              result(m, outcome, status, body_json(answer.response), answer.replayed));
        } catch (const db::DatabaseError& e) {
          // Any other database error leaves the handler, so the whole account write and every
          // entry's result with it are lost.
          if (e.kind() != db::DatabaseError::Kind::busy) throw;
          // Storage is busy: this and everything after it waits for the retry.
          results.push_back(result(m, "retry", 503, nullptr, false));
          // Entries after this one get no result; the ones before keep theirs and store still
          // runs.
          break;
        } catch (const std::exception& e) {
          // The entry's own savepoint is gone; the others still count.
          log::error("mutation_failed", {{"path", m.path}, {"error", e.what()}});
          // The error text goes only to the log; the device gets an empty detail, and the loop
          // moves on to the next entry.
          results.push_back(result(m, "rejected", 500,
                                   problem_body(500, "server_error", "Server error", ""), false));
        }
      }
      // The entries' records, written together: the same transaction as
      // their writes, so a crash before the commit leaves neither.
      answers.store(db);
    });
    // The compact form wraps the results with meta.answer set to "compact" so the device can tell
    // which answers it got.
    if (!compact) return http::json_data(req, std::move(results));
    return http::json_body(
        req, json::object{{"data", std::move(results)}, {"meta", {{"answer", "compact"}}}});
  });

  router.add(bh::verb::get, "/api/v1/sync/changes", [&s, &feed](http::Request& req) {
    const auto user = s.auth.require_user(req);
    // A missing since reads as empty text, which fails parsing and gives the same 422.
    const auto since_text = req.query_value("since").value_or("");
    const auto since = util::parse_iso(since_text);
    if (!since) {
      throw http::ProblemError(
          http::validation_failed({{"since", {"An ISO-8601 time is expected."}}}));
    }
    // The cursor is the parsed time written out anew by format_utc, not the client's own text.
    const auto cursor = util::format_utc(*since);
    std::size_t limit = kFeedPageRows;
    if (auto text = req.query_value("limit")) {
      char* end = nullptr;
      const auto n = std::strtol(text->c_str(), &end, 10);
      // The whole text must be a number from 1 to kFeedPageRows: "50" passes, while "50x", "0" and
      // an empty value are refused.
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
