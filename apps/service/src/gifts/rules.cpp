/*
 * Decodes and validates write bodies for the gift board and applies them to a board held as a JSON
 * object with one array per kind. decode_fields turns a request body into a field set through
 * Reader, which checks each field against its kind's limits and refuses keys that don't belong.
 * apply_change then deletes a record, creates one from defaults or merges the fields into an
 * existing one, all in memory. check_record then validates the resulting record as a whole. The
 * routes call them in that order.
 */
#include "gifts/rules.hpp"

#include <algorithm>
#include <array>

#include "accounts/rules.hpp"
#include "base/http/body_reader.hpp"
#include "base/http/problem.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "base/util/numbers.hpp"

namespace qm::gifts {

namespace json = boost::json;

namespace {

// The kinds accepted in a path; each one names an array of the board.
constexpr std::array<std::string_view, 4> kKinds = {"people", "mentions", "occasions", "gifts"};
constexpr std::array<std::string_view, 4> kStatuses = {"idea", "bought", "wrapped", "given"};

// Maps a length limit to its message; any limit other than 40, 80, 200, 500 and 1000 gets the
// 2,000 text, which is the one notes uses.
const char* too_long(std::size_t max) {
  switch (max) {
    case 40:
      return "Please use at most 40 characters.";
    case 80:
      return "Please use at most 80 characters.";
    case 200:
      return "Please use at most 200 characters.";
    case 500:
      return "Please use at most 500 characters.";
    case 1000:
      return "Please use at most 1,000 characters.";
    default:
      return "Please use at most 2,000 characters.";
  }
}

// `http://` or `https://` in any case, then at least one character and no
// white space.
bool is_shop_link(std::string_view link) {
  // Only the first eight bytes are lowercased, which covers either scheme; substr clamps, so
  // shorter links are fine.
  auto lower = std::string(link.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t rest = 0;
  if (lower.starts_with("https://"))
    rest = 8;
  else if (lower.starts_with("http://"))
    rest = 7;
  else
    return false;
  if (link.size() <= rest) return false;
  for (auto c : link.substr(rest)) {
    const auto u = static_cast<unsigned char>(c);
    // ASCII control characters, space and DEL anywhere after the scheme refuse the link.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // No-break and other wide spaces count as white space too.
  for (std::string_view space :
       {"\u00a0", "\u1680", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"}) {
    if (link.find(space) != std::string_view::npos) return false;
  }
  // Builds the three-byte UTF-8 form of each code point from U+2000 to U+200A, for example E2 80
  // 85 for U+2005, and refuses the link if it contains one.
  for (char32_t c = 0x2000; c <= 0x200a; ++c) {
    const char bytes[] = {static_cast<char>(0xe2), static_cast<char>(0x80),
                          static_cast<char>(0x80 + (c - 0x2000))};
    if (link.find(std::string_view(bytes, 3)) != std::string_view::npos) return false;
  }
  return true;
}

class Reader {
 public:
  // Each checked field is copied into out_ under its key, and a field absent from the body never
  // reaches out_, so a merge keeps its stored value.
  Reader(const json::object& body, json::object& out) : d_(body), body_(body), out_(out) {}

  // A required text (trimmed; blank fails when sent).
  void name(const char* key, std::size_t max) {
    // When d_ yields no text, nothing is written. Otherwise the trimmed text is measured and
    // stored, so a name sent with surrounding spaces is stored without them.
    auto v = d_.text(key, false);
    if (!v || !*v) return;
    auto trimmed = accounts::trim(**v);
    const auto n = http::characters(trimmed);
    if (n == 0)
      d_.fail(key, "Please fill in this field.");
    else if (n > max)
      d_.fail(key, too_long(max));
    out_[key] = trimmed;
  }
  // An optional text; blank is stored as null.
  void text(const char* key, std::size_t max) {
    auto v = d_.text(key, true);
    if (!v) return;
    // Blankness is judged after trimming, but non-blank text is measured and stored as sent,
    // untrimmed.
    if (!*v || accounts::trim(**v).empty()) {
      out_[key] = nullptr;
      return;
    }
    if (http::characters(**v) > max) d_.fail(key, too_long(max));
    out_[key] = **v;
  }
  void whole(const char* key, std::int64_t min, std::int64_t max, const char* message) {
    auto v = d_.integer(key, true);
    if (!v) return;
    if (!*v) {
      out_[key] = nullptr;
      return;
    }
    // The bounds are inclusive: with 1 to 31, a birth_day of 31 passes and 32 fails.
    if (**v < min || **v > max) d_.fail(key, message);
    out_[key] = **v;
  }
  void position() {
    auto v = d_.integer("position", false);
    if (!v || !*v) return;
    if (**v < 0 || !util::is_safe_integer(**v))
      d_.fail("position", "A position from 0 is expected.");
    out_["position"] = **v;
  }
  void date(const char* key, bool nullable) {
    auto v = d_.text(key, nullable);
    if (!v) return;
    if (!*v) {
      out_[key] = nullptr;
      return;
    }
    // parse_date only checks the value; the date is stored in the string form it was sent in.
    if (!util::parse_date(**v)) d_.fail(key, "Please enter a valid date.");
    out_[key] = **v;
  }
  void ref(const char* key, bool nullable, const char* message) {
    auto v = d_.text(key, nullable);
    if (!v) return;
    if (!*v) {
      out_[key] = nullptr;
      return;
    }
    if (!util::is_uuid(**v)) d_.fail(key, message);
    // Stored lowercased so it compares equal to ids lowered from the path, which find_record
    // matches exactly.
    out_[key] = util::lower_id(**v);
  }
  void link() {
    auto v = d_.text("link", true);
    if (!v) return;
    if (!*v || accounts::trim(**v).empty()) {
      out_["link"] = nullptr;
      return;
    }
    auto trimmed = accounts::trim(**v);
    // Length is checked before shape, so an overlong link reports only its length.
    if (http::characters(trimmed) > 500)
      d_.fail("link", too_long(500));
    else if (!is_shop_link(trimmed))
      d_.fail("link", "A link starting with http:// or https:// is expected.");
    out_["link"] = trimmed;
  }
  void status() {
    auto v = d_.text("status", false);
    if (!v || !*v) return;
    if (std::find(kStatuses.begin(), kStatuses.end(), **v) == kStatuses.end()) {
      d_.fail("status", "The status is one of idea, bought, wrapped and given.");
    }
    out_["status"] = **v;
  }
  void booked() {
    // Only the flag is recorded here; apply_fields turns it into booked_at.
    if (auto v = d_.flag("booked")) out_["booked"] = *v;
  }
  // Anything not read and not one of the record's own stamps is refused.
  void only(std::initializer_list<std::string_view> fields) {
    static constexpr std::array<std::string_view, 4> kept = {"id", "created_at", "updated_at",
                                                             "deleted_at"};
    // The record stamps pass this check but are never read into out_, so their values change
    // nothing. For example, a people body carrying title is refused on title.
    for (const auto& [key, value] : body_) {
      const auto k = std::string_view(key);
      if (std::find(fields.begin(), fields.end(), k) == fields.end() &&
          std::find(kept.begin(), kept.end(), k) == kept.end()) {
        d_.fail(std::string(k), "This field cannot be changed here.");
      }
    }
  }
  void finish() { d_.finish(); }

 private:
  http::BodyReader d_;
  const json::object& body_;
  json::object& out_;
};

// Gives the array for kind, first putting an empty one there if the board lacks it or holds
// something else, so callers can always push and erase.
json::array& list(json::object& board, std::string_view kind) {
  auto& v = board[kind];
  if (!v.is_array()) v = json::array{};
  return v.as_array();
}

std::int64_t live_count(json::object& board, std::string_view kind) {
  return static_cast<std::int64_t>(list(board, kind).size());
}

json::object defaults(json::object& board, std::string_view kind, std::string_view id,
                      std::string_view now, std::string_view today) {
  json::object r{{"id", id}};
  if (kind == "people") {
    r["name"] = "";
    for (const char* k : {"relation", "birth_day", "birth_month", "birth_year", "color", "hobbies",
                          "interests", "sizes", "notes"}) {
      r[k] = nullptr;
    }
    // A new person goes after the ones already on the board: with three people present, it gets
    // position 3.
    r["position"] = live_count(board, kind);
  } else if (kind == "mentions") {
    r["person_id"] = nullptr;
    r["text"] = "";
    // A mention defaults to the day of the action; a noted_on sent in the body replaces it in
    // apply_fields.
    r["noted_on"] = today;
  } else if (kind == "occasions") {
    r["name"] = "";
    r["date"] = nullptr;
    r["budget_cents"] = nullptr;
  } else {
    r["title"] = "";
    for (const char* k :
         {"person_id", "occasion_id", "link", "price_cents", "given_on", "note", "booked_at"}) {
      r[k] = nullptr;
    }
    r["status"] = "idea";
    r["position"] = live_count(board, kind);
  }
  r["created_at"] = now;
  return r;
}

void apply_fields(json::object& record, std::string_view kind, const json::object& fields,
                  std::string_view now, std::string_view today) {
  for (const auto& [key, value] : fields) {
    // id comes from the path, never the body, and booked is a flag handled below, not a column.
    if (key == "id" || key == "booked") continue;
    record[key] = value;
  }
  if (kind != "gifts") return;
  // booked true stamps booked_at with now only when it is unset, so booking again keeps the first
  // time; booked false clears it.
  if (const auto* booked = fields.if_contains("booked"); booked && booked->is_bool()) {
    if (!booked->as_bool())
      record["booked_at"] = nullptr;
    else if (!record["booked_at"].is_string())
      record["booked_at"] = now;
  }
  // given_on follows the merged status: a gift that is given but has no date gets today, and a
  // gift that isn't given loses its date unless this write sends given_on. For example, a PATCH of
  // only the title of a bought gift clears its given_on.
  const auto* status = record.if_contains("status");
  const bool given = status && status->is_string() && status->as_string() == "given";
  if (given && !record["given_on"].is_string())
    record["given_on"] = today;
  else if (!given && !fields.contains("given_on"))
    record["given_on"] = nullptr;
}

[[noreturn]] void refuse(const char* field, const char* message) {
  throw http::ProblemError(http::validation_failed({{field, {message}}}));
}

}  // namespace

bool is_kind(std::string_view kind) {
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

std::size_t capacity(std::string_view kind) {
  // People and occasions are capped at 1000 each, mentions and gifts at 10000.
  return kind == "people" || kind == "occasions" ? 1000 : 10000;
}

json::object decode_fields(std::string_view kind, const json::object& body) {
  json::object out;
  Reader r(body, out);
  if (kind == "people") {
    r.only({"name", "relation", "birth_day", "birth_month", "birth_year", "color", "hobbies",
            "interests", "sizes", "notes", "position"});
    r.name("name", 80);
    r.text("relation", 40);
    r.whole("birth_day", 1, 31, "A day from 1 to 31 is expected.");
    r.whole("birth_month", 1, 12, "A month from 1 to 12 is expected.");
    r.whole("birth_year", 1000, 9999, "A year with four digits is expected.");
    r.text("color", 80);
    r.text("hobbies", 500);
    r.text("interests", 500);
    r.text("sizes", 200);
    r.text("notes", 2000);
    r.position();
  } else if (kind == "mentions") {
    r.only({"person_id", "text", "noted_on"});
    r.ref("person_id", false, "There is no such person.");
    r.name("text", 500);
    r.date("noted_on", false);
  } else if (kind == "occasions") {
    r.only({"name", "date", "budget_cents"});
    r.name("name", 80);
    r.date("date", true);
    r.whole("budget_cents", 0, kAmountMax,
            "An amount in cents from 0 to 999,999,999,999 is expected.");
  } else {
    r.only({"title", "person_id", "occasion_id", "link", "price_cents", "status", "given_on",
            "note", "position", "booked", "booked_at"});
    r.name("title", 200);
    r.ref("person_id", true, "There is no such person.");
    r.ref("occasion_id", true, "There is no such occasion.");
    r.link();
    r.whole("price_cents", 0, kAmountMax,
            "An amount in cents from 0 to 999,999,999,999 is expected.");
    r.status();
    r.date("given_on", true);
    r.text("note", 1000);
    r.position();
    r.booked();
  }
  r.finish();
  // The booking time is the service's to keep: `booked` sets and clears it.
  out.erase("booked_at");
  return out;
}

json::object* find_record(json::object& board, std::string_view kind, std::string_view id) {
  // This is a linear scan by exact id; the returned pointer points into the board's array and
  // becomes invalid once that array is grown or erased from.
  for (auto& v : list(board, kind)) {
    auto& r = v.as_object();
    if (const auto* rid = r.if_contains("id"); rid && rid->is_string() && rid->as_string() == id)
      return &r;
  }
  return nullptr;
}

Outcome apply_change(json::object& board, const Change& c, std::string_view now,
                     std::string_view today) {
  auto* record = find_record(board, c.kind, c.id);
  if (c.method == "DELETE") {
    if (!record) return Outcome::missing;
    auto drop = [&](std::string_view kind, auto&& gone) {
      auto& rows = list(board, kind);
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [&](const json::value& v) { return gone(v.as_object()); }),
                 rows.end());
    };
    auto is = [](const json::object& r, const char* key, std::string_view id) {
      const auto* v = r.if_contains(key);
      return v && v->is_string() && v->as_string() == id;
    };
    drop(c.kind, [&](const json::object& r) { return is(r, "id", c.id); });
    // Deleting a person also removes their mentions and gifts; deleting an occasion keeps its
    // gifts but clears their occasion_id.
    if (c.kind == "people") {
      drop("mentions", [&](const json::object& r) { return is(r, "person_id", c.id); });
      drop("gifts", [&](const json::object& r) { return is(r, "person_id", c.id); });
    } else if (c.kind == "occasions") {
      for (auto& v : list(board, "gifts")) {
        auto& g = v.as_object();
        if (is(g, "occasion_id", c.id)) g["occasion_id"] = nullptr;
      }
    }
    return Outcome::applied;
  }
  if (!record) {
    // PATCH never creates a record; PUT creates one from defaults and then applies the sent fields
    // on top.
    if (c.method != "PUT") return Outcome::missing;
    auto created = defaults(board, c.kind, c.id, now, today);
    apply_fields(created, c.kind, c.fields, now, today);
    list(board, c.kind).push_back(std::move(created));
    return Outcome::applied;
  }
  // An existing record is merged for both PUT and PATCH, so fields not sent keep their stored
  // values.
  apply_fields(*record, c.kind, c.fields, now, today);
  return Outcome::applied;
}

void check_record(std::string_view kind, const json::object& r) {
  auto blank = [&](const char* key) {
    const auto* v = r.if_contains(key);
    return !v || !v->is_string() || v->as_string().empty();
  };
  if (kind == "people") {
    if (blank("name")) refuse("name", "Please fill in this field.");
    // Day and month must both be set or both be null, and the refusal names the missing one: day 5
    // without a month is refused on birth_month.
    if (r.at("birth_day").is_null() != r.at("birth_month").is_null()) {
      refuse(r.at("birth_day").is_null() ? "birth_day" : "birth_month",
             "Day and month go together.");
    }
  } else if (kind == "mentions") {
    // A new mention starts with a null person_id, so a PUT that omits person_id is refused here.
    if (blank("person_id")) refuse("person_id", "There is no such person.");
    if (blank("text")) refuse("text", "Please fill in this field.");
  } else if (kind == "occasions") {
    if (blank("name")) refuse("name", "Please fill in this field.");
  } else if (blank("title")) {
    refuse("title", "Please fill in this field.");
  }
}

}  // namespace qm::gifts
