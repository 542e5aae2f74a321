/*
 * Validates request bodies for the study log: whole entries, patches of names and review, and the
 * weekly goal. Each decoder runs an http::BodyReader over the object, first fails every member it
 * does not accept, then records failures field by field and calls finish only after every field
 * has been read. The routes add the checks that need stored data, such as the desk-entry rule and
 * the size cap.
 */
#include "study_log/rules.hpp"

#include <algorithm>
#include <array>

#include "accounts/rules.hpp"
#include "base/http/problem.hpp"

namespace qm::study_log {

namespace json = boost::json;

namespace {

// Clients may set only these sources; "desk" is left out, so desk entries cannot be created
// through the entry routes.
constexpr std::array<std::string_view, 2> kSources = {"timer", "manual"};

// Any limit other than 80 or 120 gets the 2,000 text, so a new limit needs its own case here and a
// German pair at install.
const char* too_long(std::size_t max) {
  switch (max) {
    case 80:
      return "Please use at most 80 characters.";
    case 120:
      return "Please use at most 120 characters.";
    default:
      return "Please use at most 2,000 characters.";
  }
}

// Fails every member but the ones named.
void only(http::BodyReader& r, std::initializer_list<std::string_view> fields) {
  for (const auto& [key, value] : r.body()) {
    if (std::find(fields.begin(), fields.end(), std::string_view(key)) == fields.end()) {
      r.fail(std::string(key), "This field cannot be changed here.");
    }
  }
}

// A subject or topic: trimmed, blank stored as null.
http::Sent<std::string> name(http::BodyReader& r, const char* key, std::size_t max) {
  // An absent or null value passes through unchanged; a value that trims to nothing, such as "
  // ", becomes null just as an explicit null does; length is counted in characters after trimming.
  auto v = r.text(key, true);
  if (!v || !*v) return v;
  auto trimmed = accounts::trim(**v);
  if (trimmed.empty()) return std::optional<std::string>{};
  if (http::characters(trimmed) > max) r.fail(key, too_long(max));
  return std::optional<std::string>{std::move(trimmed)};
}

// The review: any text up to 2,000 characters; null reads as empty.
std::optional<std::string> review(http::BodyReader& r) {
  // An absent note stays nullopt, so a patch leaves the review alone; null becomes an empty
  // review.
  auto v = r.text("note", true);
  if (!v) return std::nullopt;
  if (!*v) return std::string{};
  if (http::characters(**v) > 2000) r.fail("note", too_long(2000));
  return std::move(**v);
}

}  // namespace

// The end may lie up to kFutureMargin past now: a session started at 10:00 lasting 3,600 seconds
// is accepted once now plus the margin reaches 11:00.
bool ends_in_future(util::Instant started, std::int64_t seconds, util::Instant now) {
  return started + std::chrono::seconds(seconds) > now + kFutureMargin;
}

EntryInput decode_entry(const json::object& body, util::Instant now) {
  http::BodyReader r(body);
  only(r, {"source", "started_at", "duration_seconds", "subject", "topic_name", "note"});
  EntryInput in;
  // A bad source fails the field but leaves "", so the remaining fields are still checked.
  in.source = r.one_of("source", kSources, "The source is timer or manual.").value_or("");
  if (auto v = r.integer("duration_seconds", false); v && *v) {
    if (**v < 1 || **v > kMaxSessionSeconds) {
      r.fail("duration_seconds", "A length from 1 to 43,200 seconds is expected.");
    }
    in.duration_seconds = **v;
  } else if (!v) {
    r.fail("duration_seconds", "Please fill in this field.");
  }
  if (auto v = r.text("started_at", false); v && *v) {
    const auto at = util::parse_iso(**v);
    if (!at) {
      r.fail("started_at", "An ISO-8601 time is expected.");
    } else {
      in.started_at = *at;
    }
  } else if (!v) {
    r.fail("started_at", "Please fill in this field.");
  }
  if (auto s = name(r, "subject", 80)) in.subject = std::move(*s);
  if (auto t = name(r, "topic_name", 120)) in.topic_name = std::move(*t);
  in.note = review(r).value_or("");
  // Skipped when either input already failed, so a missing or bad value does not also raise a
  // misleading future-end error.
  if (!r.failed("started_at") && !r.failed("duration_seconds") &&
      ends_in_future(in.started_at, in.duration_seconds, now)) {
    r.fail("started_at", "A session cannot end in the future.");
  }
  r.finish();
  return in;
}

EntryPatch decode_patch(const json::object& body) {
  http::BodyReader r(body);
  only(r, {"subject", "topic_name", "note"});
  EntryPatch p;
  // The three states (absent, null, text) are kept apart for patch_entry.
  p.subject = name(r, "subject", 80);
  p.topic_name = name(r, "topic_name", 120);
  p.note = review(r);
  r.finish();
  return p;
}

std::optional<std::int64_t> decode_goal(const json::object& body) {
  http::BodyReader r(body);
  only(r, {"weekly_goal_minutes"});
  // Null is accepted and clears the goal; only an absent member fails, and the range check applies
  // only to a number.
  auto v = r.integer("weekly_goal_minutes", true);
  if (!v) {
    r.fail("weekly_goal_minutes", "Please fill in this field.");
  } else if (*v && (**v < kMinGoalMinutes || **v > kMaxGoalMinutes)) {
    r.fail("weekly_goal_minutes", "A goal from 30 to 6,000 minutes is expected.");
  }
  r.finish();
  return v ? *v : std::nullopt;
}

// The field names the member the refusal is reported on.
void refuse_desk_entry(const char* field) {
  http::fail_field(field, "Sessions from the Study Desk only take a review here.");
}

}  // namespace qm::study_log
