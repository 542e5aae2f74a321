/*
 * Turns JSON request bodies into validated rows for the planner's writes, and query strings into
 * page requests. Reader wraps a body reader: each method reads one key, records a problem on that
 * key when the value is refused, and still copies most refused values into the row, so every field
 * error is gathered before finish hands the row over. Each decode_ function lists the fields one
 * kind of record accepts. Page cursors are "booked_on|created_at|id" written as lowercase hex by
 * encode_cursor and parsed back and rechecked by decode_page.
 */
#include "finance/requests.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "accounts/rules.hpp"
#include "base/http/body_reader.hpp"
#include "base/util/clock.hpp"
#include "base/util/dates.hpp"
#include "base/util/ids.hpp"
#include "finance/rules.hpp"

namespace qm::finance {

namespace json = boost::json;

namespace {

// Choices are compared by exact text, so "eur" or "Expense" are refused.
constexpr std::array<std::string_view, 4> kCurrencies = {"EUR", "USD", "GBP", "CHF"};
constexpr std::array<std::string_view, 2> kCategoryKinds = {"expense", "income"};
constexpr std::array<std::string_view, 4> kKinds = {"income", "expense", "savings", "debt_payment"};
constexpr std::array<std::string_view, 2> kGroups = {"flexible", "fixed"};
constexpr std::array<std::string_view, 3> kFrequencies = {"monthly", "weekly", "yearly"};
constexpr std::array<std::string_view, 22> kIcons = {
    "home",      "zap",    "shield",      "repeat",       "shopping-cart",  "car",
    "utensils",  "ticket", "heart-pulse", "shopping-bag", "wallet",         "briefcase",
    "sparkles",  "coins",  "plane",       "gift",         "graduation-cap", "dumbbell",
    "paw-print", "baby",   "book",        "wifi"};

// Only 80 and 180 have their own wording. Any other maximum gets the 2,000 text, so a new limit
// needs a case here and a German line in install.cpp.
const char* too_long(std::size_t max) {
  switch (max) {
    case 80:
      return "Please use at most 80 characters.";
    case 180:
      return "Please use at most 180 characters.";
    default:
      return "Please use at most 2,000 characters.";
  }
}

class Reader {
 public:
  explicit Reader(const json::object& body) : d_(body) {}

  // A required text, trimmed; blank fails.
  void name(const char* key, std::size_t max) {
    // A missing key, or one the reader treats as absent, leaves the field out of the row entirely.
    auto v = d_.text(key, false);
    if (!v || !*v) return;
    auto trimmed = accounts::trim(**v);
    const auto n = http::characters(trimmed);
    // The count is taken after trimming, so leading and trailing spaces never count towards the
    // limit. A value of only spaces counts 0 and is refused as empty.
    if (n == 0)
      d_.fail(key, "Please fill in this field.");
    else if (n > max)
      d_.fail(key, too_long(max));
    // Stored even when refused; the recorded failure is what stops the write at finish.
    out_[key] = trimmed;
  }
  // An optional text, trimmed; blank is stored as null.
  void note(const char* key, std::size_t max) {
    auto v = d_.text(key, true);
    if (!v) return;
    // Null and a blank or space-only text both end up as null in the row.
    const auto trimmed = *v ? accounts::trim(**v) : std::string();
    if (trimmed.empty()) {
      out_[key] = nullptr;
      return;
    }
    if (http::characters(trimmed) > max) d_.fail(key, too_long(max));
    out_[key] = trimmed;
  }
  void choice(const char* key, std::span<const std::string_view> set, const char* message) {
    auto v = d_.text(key, false);
    if (!v || !*v) return;
    if (std::find(set.begin(), set.end(), **v) == set.end()) d_.fail(key, message);
    out_[key] = **v;
  }
  void flag(const char* key) {
    const auto* v = d_.member(key);
    if (!v || v->is_null()) return;
    // A JSON null leaves the flag out rather than storing false.
    if (auto f = d_.flag(key)) out_[key] = *f;
  }
  void amount(const char* key, bool allow_zero) {
    const auto* v = d_.member(key);
    if (!v) return;
    // allow_zero is true only for budget versions, budget overrides and starting_cents. Every
    // other amount is decoded with it false.
    if (auto problem = amount_problem(*v, allow_zero)) {
      d_.fail(key, *problem);
      return;
    }
    // Kept as whole cents in a 64-bit integer, the form the INTEGER *_cents columns hold.
    out_[key] = v->to_number<std::int64_t>();
  }
  void whole(const char* key, std::int64_t min, std::int64_t max, const char* message) {
    auto v = d_.integer(key, false);
    if (!v || !*v) return;
    // Both bounds are inclusive: for warning_percent, 50 and 100 pass and 49 fails.
    if (**v < min || **v > max) d_.fail(key, message);
    out_[key] = **v;
  }
  void date(const char* key, bool nullable) {
    auto v = d_.text(key, nullable);
    if (!v) return;
    if (!*v) {
      out_[key] = nullptr;
      return;
    }
    // The text is stored as sent once parse_date accepts it; it is not rewritten into another
    // form.
    if (!util::parse_date(**v)) d_.fail(key, "Please enter a valid date.");
    out_[key] = **v;
  }
  // The first day of a month, YYYY-MM-01.
  void month(const char* key) {
    auto v = d_.text(key, false);
    if (!v || !*v) return;
    // "2027-02-01" passes. "2027-02-15" is a valid date but fails the "-01" test. "2027-13-01"
    // ends in "-01" but fails to parse.
    if (!util::parse_date(**v) || !(**v).ends_with("-01")) {
      d_.fail(key, "A month is written as its first day, like 2027-02-01.");
    }
    out_[key] = **v;
  }
  void ref(const char* key, const char* message) {
    auto v = d_.text(key, true);
    if (!v) return;
    // An empty string clears the reference just as null does.
    if (!*v || (**v).empty()) {
      out_[key] = nullptr;
      return;
    }
    if (!util::is_uuid(**v)) d_.fail(key, message);
    // Lower-cased so that ids sent in upper or mixed case match the stored ones.
    out_[key] = util::lower_id(**v);
  }
  Row finish() {
    d_.finish();
    return std::move(out_);
  }

 private:
  http::BodyReader d_;
  Row out_;
};

}  // namespace

Row decode_settings(const json::object& body) {
  Reader r(body);
  r.choice("currency", kCurrencies, "The currency is one of EUR, USD, GBP and CHF.");
  r.whole("warning_percent", 50, 100, "The warning share is a whole number from 50 to 100.");
  return r.finish();
}

Row decode_category(const json::object& body) {
  Reader r(body);
  r.name("name", 80);
  r.choice("kind", kCategoryKinds, "The kind is one of expense and income.");
  r.choice("icon", kIcons, "This icon is not one of the planner's icons.");
  r.choice("group_type", kGroups, "The group is one of flexible and fixed.");
  r.flag("carryover");
  r.flag("archived");
  return r.finish();
}

Row decode_transaction(const json::object& body) {
  Reader r(body);
  r.choice("kind", kKinds, "The kind is one of income, expense, savings and debt_payment.");
  r.name("description", 180);
  r.amount("amount_cents", false);
  r.date("booked_on", false);
  r.note("note", 2000);
  r.ref("category_id", "There is no such category.");
  r.ref("goal_id", "There is no such savings goal.");
  r.flag("is_withdrawal");
  r.ref("debt_id", "There is no such debt.");
  r.ref("recurring_rule_id", "There is no such recurring rule.");
  // occurrence_date may be null, while booked_on may not.
  r.date("occurrence_date", true);
  return r.finish();
}

Row decode_rule(const json::object& body) {
  Reader r(body);
  r.choice("kind", kKinds, "The kind is one of income, expense, savings and debt_payment.");
  r.name("description", 180);
  r.amount("amount_cents", false);
  r.choice("frequency", kFrequencies, "The frequency is one of monthly, weekly and yearly.");
  r.date("starts_on", false);
  // ends_on may be null, while starts_on may not.
  r.date("ends_on", true);
  r.flag("active");
  r.flag("auto_book");
  r.ref("category_id", "There is no such category.");
  r.ref("goal_id", "There is no such savings goal.");
  r.ref("debt_id", "There is no such debt.");
  return r.finish();
}

Row decode_version(const json::object& body) {
  Reader r(body);
  r.ref("category_id", "There is no such category.");
  r.month("effective_month");
  r.amount("amount_cents", true);
  return r.finish();
}

Row decode_override(const json::object& body) {
  Reader r(body);
  r.ref("category_id", "There is no such category.");
  r.month("month");
  r.amount("amount_cents", true);
  return r.finish();
}

Row decode_goal(const json::object& body) {
  Reader r(body);
  r.name("name", 80);
  r.amount("target_cents", false);
  r.amount("starting_cents", true);
  r.date("target_date", true);
  r.flag("primary_goal");
  r.flag("archived");
  return r.finish();
}

Row decode_debt(const json::object& body) {
  Reader r(body);
  r.name("name", 80);
  r.amount("opening_cents", false);
  r.ref("recurring_rule_id", "There is no such recurring rule.");
  r.date("target_date", true);
  r.flag("archived");
  return r.finish();
}

Row decode_charge(const json::object& body) {
  Reader r(body);
  r.amount("amount_cents", false);
  r.date("charged_on", false);
  r.note("note", 2000);
  return r.finish();
}

// Unlike Reader::amount, a missing amount_cents is an error here.
PaidRequest decode_paid(const json::object& body) {
  http::BodyReader d(body);
  PaidRequest out;
  if (auto id = d.uuid("id", "An id is expected.")) out.id = *id;
  const auto* amount = d.member("amount_cents");
  if (!amount) {
    d.fail("amount_cents", "Please fill in this field.");
  } else if (auto problem = amount_problem(*amount, false)) {
    d.fail("amount_cents", *problem);
  } else {
    out.amount_cents = amount->to_number<std::int64_t>();
  }
  // The problem kind is amount_out_of_range only when amount_cents was an integer that
  // amount_problem refused. A string or fractional amount, or an error on id alone, gives
  // validation_failed.
  d.finish(d.failed("amount_cents") && amount && amount->is_int64() ? "amount_out_of_range"
                                                                    : "validation_failed");
  return out;
}

// A malformed id answers the same not-found problem as an unknown one, not a validation error.
std::string path_id(const http::Request& req, const char* name) {
  const auto& id = req.params.at(name);
  if (!util::is_uuid(id)) throw http::ProblemError(http::not_found("No such entry."));
  return util::lower_id(id);
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Only lowercase hex digits are accepted, in pairs. Input is capped at 400 characters, which is
// 200 decoded bytes. An odd length or any other character gives no value.
std::optional<std::string> unhex(std::string_view text) {
  if (text.size() % 2 != 0 || text.size() > 400) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto hi = std::string_view(kHex).find(text[i]);
    const auto lo = std::string_view(kHex).find(text[i + 1]);
    if (hi == std::string_view::npos || lo == std::string_view::npos) return std::nullopt;
    // Each pair becomes one byte: "7c" gives 7·16+12 = 124.
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace

std::string encode_cursor(const PageMark& mark) {
  // The fields go in the same order as the pages index (booked_on, created_at, id). The decoder
  // splits at the first two '|'.
  const auto text = mark.booked_on + "|" + mark.created_at + "|" + mark.id;
  std::string out;
  for (unsigned char c : text) {
    // High nibble first, then low: the byte '2' (0x32) becomes "32".
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  }
  return out;
}

PageRequest decode_page(const http::Request& req) {
  PageRequest out;
  http::FieldErrors errors;
  if (auto limit = req.query_value("limit")) {
    // At most three digits keeps stoul far from overflow. "007" reads as 7, while "0", "201", "-5"
    // and "" are refused. An absent limit keeps the PageRequest default.
    const auto ok =
        !limit->empty() && limit->size() <= 3 &&
        std::all_of(limit->begin(), limit->end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto n = ok ? std::stoul(*limit) : 0;
    if (n < 1 || n > 200)
      errors["limit"] = {"A page holds 1 to 200 bookings."};
    else
      out.limit = n;
  }
  // An empty cursor is treated like no cursor, so the first page is served.
  if (auto cursor = req.query_value("cursor"); cursor && !cursor->empty()) {
    std::optional<PageMark> mark;
    if (auto text = unhex(*cursor)) {
      const auto a = text->find('|');
      // b stays npos unless there are at least two separators. Anything after the second, even
      // more '|', becomes the id and must then pass the uuid check.
      const auto b = a == std::string::npos ? a : text->find('|', a + 1);
      if (b != std::string::npos) {
        PageMark m{text->substr(0, a), text->substr(a + 1, b - a - 1), text->substr(b + 1)};
        // The cursor comes back from the client, so each part is checked again rather than trusted
        // from encode_cursor.
        if (util::parse_date(m.booked_on) && util::parse_iso(m.created_at) && util::is_uuid(m.id)) {
          mark = std::move(m);
        }
      }
    }
    if (!mark)
      errors["cursor"] = {"This page marker is not valid."};
    else
      out.after = std::move(mark);
  }
  // Limit and cursor errors are gathered first, so a request with both wrong reports both in one
  // problem.
  if (!errors.empty()) throw http::ProblemError(http::validation_failed(std::move(errors)));
  return out;
}

}  // namespace qm::finance
