/*
 * Decodes and applies pocket item bodies: the full capture for PUT and the partial changes for
 * PATCH. Both refuse any member other than text, kept and sorted_into, and collect failures per
 * field in a BodyReader, which reports them through finish(). apply then merges the decoded
 * Changes into a stored Item, using the action time for kept_at.
 */
#include "pocket/rules.hpp"

#include <algorithm>
#include <array>

#include "accounts/rules.hpp"
#include "base/http/problem.hpp"

namespace qm::pocket {

namespace json = boost::json;

namespace {

// The tools a pocket line can be sorted into; sorted_into accepts exactly these names.
constexpr std::array<std::string_view, 5> kTargets = {"todo", "habit", "budget", "study", "gift"};
// The only members a body may carry; refuse_unknown fails any other key.
constexpr std::array<std::string_view, 3> kFields = {"text", "kept", "sorted_into"};

// The line, trimmed; a blank or too long one fails the field.
std::optional<std::string> read_text(http::BodyReader& in) {
  auto sent = in.text("text", false);
  // When the reader gives nothing for text at either level, no text is returned and no failure is
  // added here.
  if (!sent || !*sent) return std::nullopt;
  // Trimmed before both checks, so a body of only spaces counts as blank and outer whitespace does
  // not count against the length limit.
  auto trimmed = accounts::trim(**sent);
  if (trimmed.empty()) {
    in.fail("text", "Please fill in this field.");
    return std::nullopt;
  }
  // Counted with http::characters over the trimmed text rather than by its byte length.
  if (http::characters(trimmed) > kMaxText) {
    in.fail("text", "Please use at most 1,000 characters.");
    return std::nullopt;
  }
  return trimmed;
}

void refuse_unknown(http::BodyReader& in, const json::object& body) {
  // Each unknown key gets its own failure, so the answer names every field that cannot be set.
  for (const auto& member : body) {
    const std::string_view key = member.key();
    if (std::find(kFields.begin(), kFields.end(), key) == kFields.end()) {
      in.fail(std::string(key), "This field cannot be changed here.");
    }
  }
}

}  // namespace

bool is_target(std::string_view name) {
  return std::find(kTargets.begin(), kTargets.end(), name) != kTargets.end();
}

std::string decode_capture(const json::object& body) {
  http::BodyReader in(body);
  refuse_unknown(in, body);
  // A capture must carry text; a missing member fails here, so finish() reports it before the text
  // is used.
  if (!in.has("text")) in.fail("text", "Please fill in this field.");
  auto text = read_text(in);
  in.finish();
  return std::move(*text);
}

Changes decode_changes(const json::object& body) {
  http::BodyReader in(body);
  refuse_unknown(in, body);
  Changes out;
  // Only a present text is checked, so a PATCH without it leaves the line unchanged.
  if (in.has("text")) out.text = read_text(in);
  // Any non-boolean kept fails, null included; an absent kept leaves out.kept empty.
  if (const auto* kept = in.member("kept"); kept && !kept->is_bool()) {
    in.fail("kept", "True or false is expected.");
  } else if (kept) {
    out.kept = kept->as_bool();
  }
  if (const auto* into = in.member("sorted_into")) {
    if (into->is_null()) {
      // A null target is kept as an engaged optional holding nothing, which apply turns into
      // clearing the sort. Leaving sorted_into out keeps the current target. For example,
      // {"sorted_into": null} clears it and {} does not touch it.
      out.sorted_into = std::optional<std::string>{};
    } else if (into->is_string() && is_target(into->as_string())) {
      out.sorted_into = std::optional<std::string>{std::string(into->as_string())};
    } else {
      in.fail("sorted_into", "The target is one of todo, habit, budget, study and gift.");
    }
  }
  in.finish();
  return out;
}

void apply(Item& item, const Changes& changes, const std::string& acted) {
  if (changes.text) item.text = *changes.text;
  if (changes.kept) {
    // Unkeeping clears kept_at. Keeping an item that is already kept keeps its first time, so a
    // repeated PATCH with kept true does not move it.
    if (!*changes.kept)
      item.kept_at.reset();
    else if (!item.kept_at)
      item.kept_at = acted;
  }
  // Copies the inner optional, so an explicit null clears sorted_into and a name replaces it.
  if (changes.sorted_into) item.sorted_into = *changes.sorted_into;
}

}  // namespace qm::pocket
