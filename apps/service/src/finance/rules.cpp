/*
 * Holds the planner's value rules: checking an amount sent in cents, listing a recurring rule's
 * due dates inside a window, and building the lower-case key names are compared by. Weekly due
 * dates come from stepping whole weeks from the start date; other rules walk calendar months, each
 * month's date clamped to its last day. name_key decodes UTF-8 one code point at a time, maps
 * capitals through lower and encodes the result again.
 */
#include "finance/rules.hpp"

namespace qm::finance {

namespace json = boost::json;
using namespace std::chrono;

std::optional<std::string> amount_problem(const json::value& value, bool allow_zero) {
  // 24.99, 2499.0 and "2499" are not amounts: cents travel as JSON integers.
  if (!value.is_int64() && !value.is_uint64()) return "An amount in whole cents is expected.";
  // A uint64 passes the type check, but only int64 values can be in range, so anything above the
  // int64 range gets the range message; 999,999,999,999 cents is the 9,999,999,999.99 the message
  // names, and 0 is refused unless allow_zero.
  const bool in_range = value.is_int64() && value.get_int64() >= (allow_zero ? 0 : 1) &&
                        value.get_int64() <= kAmountMax;
  if (!in_range) {
    return allow_zero ? "Enter an amount between 0.00 and 9,999,999,999.99."
                      : "Enter an amount between 0.01 and 9,999,999,999.99.";
  }
  return std::nullopt;
}

namespace {

sys_days clamped(year y, month m, unsigned due_day) {
  // A due day of 31 gives February 28 in 2023 and April 30 in April.
  const auto month_end = year_month_day_last{y / m / last}.day();
  return sys_days{y / m / std::min(std::chrono::day{due_day}, month_end)};
}

}  // namespace

std::vector<sys_days> due_dates(const Recurrence& rule, sys_days from, sys_days to) {
  std::vector<sys_days> out;
  const auto start = std::max(from, rule.starts_on);
  auto end = to;
  if (rule.ends_on) end = std::min(end, *rule.ends_on);
  if (start > end) return out;
  if (rule.frequency == "weekly") {
    // k is never negative because start is at least starts_on, and (k + 6) / 7 rounds it up to
    // whole weeks; starting Jan 1 with a window from Jan 10, k is 9, two weeks, so the first date
    // is Jan 15.
    const auto k = (start - rule.starts_on).count();
    for (auto d = rule.starts_on + days{7 * ((k + 6) / 7)}; d <= end; d += days{7}) {
      out.push_back(d);
    }
    return out;
  }
  const year_month_day first{rule.starts_on};
  // Every rule that is not weekly keeps the first due date's day, yearly ones also its month; any
  // frequency other than weekly or yearly is walked as monthly.
  const auto due_day = static_cast<unsigned>(first.day());
  const year_month_day s{start};
  const year_month_day e{end};
  for (auto ym = s.year() / s.month(); ym <= e.year() / e.month(); ym += months{1}) {
    if (rule.frequency == "yearly" && ym.month() != first.month()) continue;
    const auto d = clamped(ym.year(), ym.month(), due_day);
    // The first and last months can yield dates outside the window, so each is checked again:
    // starting Jan 31, the window Feb 1 to Mar 15 gives Feb 28 but not Mar 31.
    if (d >= start && d <= end) out.push_back(d);
  }
  return out;
}

bool is_due_date(const Recurrence& rule, sys_days day) {
  // A one-day window holds either that day's date or nothing.
  return !due_dates(rule, day, day).empty();
}

namespace {

// UTF-8 encoding: one byte below 0x80, two below 0x800, three below 0x10000, four otherwise.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The lower-case letter of `c` for the Latin, Greek and Cyrillic capitals.
char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // Leaves out 0xd7, the multiplication sign amid the accented capitals.
  if ((c >= 0xc0 && c <= 0xde && c != 0xd7)) return c + 0x20;
  if (c >= 0x100 && c <= 0x17f) {
    // Latin Extended-A pairs capitals and small letters, shifted by one at
    // 0x139-0x148 and 0x179-0x17e.
    const bool odd_run = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e);
    // These code points have no partner inside the run and are kept as they are.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17f) return c;
    if (odd_run ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c == 0x178) return 0xff;
  if (c >= 0x391 && c <= 0x3ab && c != 0x3a2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42f) return c + 0x20;
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;
  if (c == 0x1e9e) return 0xdf;
  return c;
}

}  // namespace

std::string name_key(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    // The lead byte picks the length; any other byte below 0xe0, a stray continuation byte too, is
    // read as a two-byte lead, and a sequence cut short at the end uses the bytes left.
    std::size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    if (i + len > name.size()) len = name.size() - i;
    // The mask keeps the lead's payload bits, 0x1f for two bytes, 0x0f for three, 0x07 for four; Ä
    // arrives as C3 84, decodes to 0xc4, lowers to 0xe4 and is written as C3 A4.
    char32_t c = len == 1 ? b : b & (0xff >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (name[i + k] & 0x3f);
    append_utf8(out, lower(c));
    i += len;
  }
  return out;
}

}  // namespace qm::finance
