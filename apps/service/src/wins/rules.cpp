/*
 * Decodes and validates the note and jar request bodies. Field failures are collected in a
 * BodyReader and raised by finish. The file also holds the capacity refusal rule and the default
 * jar name.
 */
#include "wins/rules.hpp"

#include <cstdio>

#include "accounts/rules.hpp"
#include "base/util/ids.hpp"

namespace qm::wins {

namespace json = boost::json;

NoteFields decode_note(const json::object& body) {
  http::BodyReader form(body);
  NoteFields out;
  const auto text = form.text("text", false);
  if (!form.failed("text")) {
    // A missing or null text becomes an empty string, so after trimming it fails as required
    // instead of passing through.
    out.text = accounts::trim(text && *text ? **text : std::string());
    const auto n = http::characters(out.text);
    if (n == 0) {
      form.fail("text", message::kTextRequired);
    } else if (n > kTextMax) {
      form.fail("text", message::kTextTooLong);
    }
  }
  if (const auto* v = body.if_contains("jar_id"); v && !v->is_null()) {
    if (v->is_string() && util::is_uuid(v->as_string())) {
      out.jar_id = util::lower_id(v->as_string());
    } else {
      // A jar_id that is not a UUID string is only flagged here; it is raised after form.finish()
      // with the no-such-jar message.
      out.jar_unknown = true;
    }
  }
  form.finish();
  if (out.jar_unknown) {
    throw http::ProblemError(http::validation_failed({{"jar_id", {message::kNoSuchJar}}}));
  }
  return out;
}

JarFields decode_jar(const json::object& body) {
  http::BodyReader form(body);
  JarFields out;
  auto name = form.text("name", true);
  if (name && *name) {
    auto trimmed = accounts::trim(**name);
    if (http::characters(trimmed) > kNameMax) form.fail("name", message::kNameTooLong);
    // A name of only spaces trims to empty and clears the name, just as an explicit empty name
    // does.
    if (trimmed.empty()) {
      out.name = std::optional<std::string>{};
    } else {
      out.name = std::optional<std::string>{std::move(trimmed)};
    }
  } else {
    // When the name is absent or null it is passed through unchanged, keeping the distinction
    // between absent and cleared.
    out.name = std::move(name);
  }
  out.featured = form.flag("featured").value_or(false);
  form.finish();
  return out;
}

const char* refusal_code(std::int64_t count, bool closed) {
  // For example, count 30 gives "wins_jar_full" and count 12 in a closed jar gives
  // "wins_jar_closed".
  if (count >= kCapacity) return "wins_jar_full";
  if (closed) return "wins_jar_closed";
  return nullptr;
}

std::string default_name(std::int64_t number) {
  char buf[32];
  // %02lld pads to two digits: 1 gives "Jar No. 01" and 123 gives "Jar No. 123". The 32-byte
  // buffer fits any long long.
  std::snprintf(buf, sizeof buf, "Jar No. %02lld", static_cast<long long>(number));
  return buf;
}

}  // namespace qm::wins
