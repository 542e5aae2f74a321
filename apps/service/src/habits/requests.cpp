/*
 * Turns habit requests into the typed values the habit writes take, refusing bad input with field
 * errors, or with 404 for a malformed path id. The body decoders read through BodyReader, note
 * failures as they go and call finish before they use their results; decode_day dereferences its
 * date only after finish, relying on it to refuse a body with a failed field. The order list and
 * the entry query are checked by hand. Ids come out in lower case.
 */
#include "habits/requests.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "accounts/rules.hpp"
#include "base/http/body_reader.hpp"
#include "base/http/json.hpp"
#include "base/util/ids.hpp"
#include "base/util/numbers.hpp"
#include "habits/rules.hpp"

namespace qm::habits {

namespace json = boost::json;

namespace {

constexpr std::size_t kNameMax = 120;
// The icons the app can show, in its picker order.
constexpr std::string_view kIcons[] = {"sprout", "book",    "movement", "water", "moon",
                                       "focus",  "journal", "home",     "phone"};
constexpr std::string_view kFrequencies[] = {"daily", "weekly", "monthly"};
constexpr std::int64_t kTargetMax = 99;
constexpr std::size_t kEntryPageMax = 200;

// The cursor is a valid date, a tilde and a UUID, split at the first tilde.
std::pair<std::string, std::string> decode_cursor(const std::string& cursor) {
  const auto cut = cursor.find('~');
  if (cut == std::string::npos || !is_valid_date(cursor.substr(0, cut)) ||
      !util::is_uuid(cursor.substr(cut + 1))) {
    http::fail_field("cursor", "This cursor is not valid.");
  }
  return {cursor.substr(0, cut), cursor.substr(cut + 1)};
}

}  // namespace

// The id is returned in lower case, so the same habit matches whatever case the path used.
std::string path_id(const http::Request& req, const char* name, const char* missing) {
  const auto& id = req.params.at(name);
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found(missing));
  return util::lower_id(id);
}

HabitChange decode_habit_change(const http::Request& req) {
  const auto body = http::parse_object_body(req);
  http::BodyReader r(body);
  HabitChange c;
  if (const auto* v = r.member("name")) {
    if (!v->is_string()) {
      r.fail("name", "Please fill in this field.");
    } else {
      // The name is trimmed before the checks, so a name of only spaces fails as empty. Length is
      // counted in characters, not bytes.
      c.name = accounts::trim(v->as_string());
      if (c.name->empty()) {
        r.fail("name", "Please fill in this field.");
      } else if (http::characters(*c.name) > kNameMax) {
        r.fail("name", "Please use at most 120 characters.");
      }
    }
  }
  // null sets an engaged outer optional holding nothing, which clears the icon; an absent member
  // leaves it unchanged.
  if (const auto* v = r.member("icon")) {
    if (v->is_null()) {
      c.icon = std::optional<std::string>{};
    } else if (auto icon = r.one_of("icon", kIcons, "This icon is not known.")) {
      c.icon = std::optional<std::string>{std::move(*icon)};
    }
  }
  if (r.has("start_date")) c.start_date = r.date("start_date");
  c.waiting = r.flag("waiting");
  c.settled = r.flag("settled");
  r.finish();
  return c;
}

ScheduleRule decode_schedule_rule(const http::Request& req) {
  const auto body = http::parse_object_body(req);
  http::BodyReader r(body);
  ScheduleRule rule;
  rule.frequency =
      r.one_of("frequency", kFrequencies, "Please choose daily, weekly or monthly.").value_or("");
  // Only a non-daily frequency reads a target, from 1 to 99. A frequency that failed yields an
  // empty string, so its target is still checked.
  if (rule.frequency != "daily") {
    rule.target =
        r.whole("target", 1, kTargetMax, "Please enter a whole number from 1 to 99.").value_or(1);
  }
  rule.effective_from = r.date("effective_from").value_or("");
  r.finish();
  return rule;
}

std::string decode_day(const http::Request& req, const char* key) {
  const auto body = http::parse_object_body(req);
  http::BodyReader r(body);
  auto day = r.date(key);
  r.finish();
  return *day;
}

TickRequest decode_tick(const http::Request& req) {
  const auto body = http::parse_object_body(req);
  http::BodyReader r(body);
  auto id = r.uuid("id", "An entry id is expected.");
  r.finish();
  const auto* v = r.member("value");
  // The value is read after finish; a missing or non-numeric value is passed on as NaN.
  return {std::move(*id), v && v->is_number() ? v->to_number<double>() : std::nan("")};
}

HabitOrder decode_order(const http::Request& req) {
  boost::system::error_code ec;
  // The body is parsed directly rather than through parse_object_body, because it is a JSON array.
  const auto body = json::parse(req.raw.body(), ec);
  if (ec || !body.is_array()) {
    throw http::ProblemError(http::bad_request("A list of habits and their order is expected."));
  }
  HabitOrder order;
  for (const auto& item : body.as_array()) {
    const auto* o = item.if_object();
    const auto* id = o ? o->if_contains("id") : nullptr;
    const auto* sort = o ? o->if_contains("sort_order") : nullptr;
    // Each item needs a UUID id and an int64 sort_order from 0 to kMaxSafeInteger. A number sent
    // as 1.0 parses as a double and is refused. Duplicate ids are kept as sent.
    if (!id || !id->is_string() || !util::is_uuid(id->as_string()) || !sort || !sort->is_int64() ||
        sort->as_int64() < 0 || sort->as_int64() > util::kMaxSafeInteger) {
      http::fail_field("order", "Each habit needs its id and a whole sort_order from 0.");
    }
    order.emplace_back(util::lower_id(id->as_string()), sort->as_int64());
  }
  return order;
}

EntryQuery decode_entry_query(const http::Request& req) {
  http::FieldErrors errors;
  EntryQuery q;
  // The defaults span every date, so a query with neither bound reads all entries.
  q.from = req.query_value("from").value_or("0001-01-01");
  q.to = req.query_value("to").value_or("9999-12-31");
  if (!is_valid_date(q.from)) errors["from"] = {"Please enter a valid date."};
  if (!is_valid_date(q.to)) errors["to"] = {"Please enter a valid date."};
  // The dates are compared as text, which orders valid dates of one format correctly.
  if (errors.empty() && q.to < q.from) errors["to"] = {"The end lies before the start."};
  q.limit = kEntryPageMax;
  if (const auto text = req.query_value("limit")) {
    // At most four digits keeps stoul from overflowing. "0", "5000" and an empty text all fail the
    // range check.
    const bool digits = !text->empty() && text->size() <= 4 &&
                        std::all_of(text->begin(), text->end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    const auto n = digits ? std::stoul(*text) : 0;
    if (n < 1 || n > kEntryPageMax) {
      errors["limit"] = {"A whole number from 1 to 200 is expected."};
    } else {
      q.limit = n;
    }
  }
  if (!errors.empty()) throw http::ProblemError(http::validation_failed(errors));
  // The cursor is only decoded once the other errors are clear. An empty cursor means the first
  // page.
  if (const auto cursor = req.query_value("cursor"); cursor && !cursor->empty()) {
    q.after = decode_cursor(*cursor);
  }
  return q;
}

}  // namespace qm::habits
